#pragma once

#include <QString>

struct Endpoints;

// What the sign-in needs to know about addresses, as pure functions.

// The identifier the program registered with the service; "auth.txt" can replace it.
inline constexpr char kBuiltInApplicationId[] = "152369014528707";

// The text of "auth.txt" up to its first TAB (all of it without one); the built-in identifier when
// `path` does not exist. A file that exists but cannot be read fails with `error` set.
bool ApplicationIdFromFile(const QString &path, QString *applicationId, QString *error);

// The web host over plain HTTP with "/connect/login_success.html" and "/login_failure.html".
QString LoginSuccessAddress(const Endpoints &endpoints);
QString LoginFailureAddress(const Endpoints &endpoints);
// The OAuth dialog's address, the success address inserted unescaped.
QString OAuthDialogAddress(const Endpoints &endpoints, const QString &applicationId);
// The service's default silhouette for a user without a square picture (static host, plain HTTP).
QString DefaultSilhouetteAddress(const Endpoints &endpoints);

// True when the sign-in window has reached its end: `address` begins, compared case-insensitively,
// with the success or the failure address, or with either of them after "http" became "https".
// Nothing ends the window while `successAddress` is empty.
bool IsSignInEndAddress(const QString &address, const QString &successAddress,
                        const QString &failedAddress);

// The token carried in `address` after "#access_token=" up to the next "&", after "+" became a
// space and each "%xx" the character of that byte. An address without "#access_token=", or with a
// "%" followed by two characters that are not hexadecimal, leaves `token` unchanged (false).
bool TokenFromAddress(const QString &address, QString *token);
