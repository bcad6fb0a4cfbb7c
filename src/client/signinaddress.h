#pragma once

#include "base/result.h"

#include <QString>

struct Endpoints;

// What the sign-in needs to know about addresses, as pure functions.

// The identifier the program registered with the service; "auth.txt" can replace it.
inline constexpr char kBuiltInApplicationId[] = "152369014528707";

// The text of "auth.txt" up to its first TAB (all of it without one); the built-in identifier when
// `path` does not exist. A file that exists but cannot be read, or is no small regular file, fails.
Result<QString> ApplicationIdFromFile(const QString &path);

// The web host, with its own scheme, and "/connect/login_success.html" or "/login_failure.html".
QString LoginSuccessAddress(const Endpoints &endpoints);
QString LoginFailureAddress(const Endpoints &endpoints);
// The OAuth dialog's address, the success address inserted unescaped.
QString OAuthDialogAddress(const Endpoints &endpoints, const QString &applicationId);
// The service's default silhouette for a user without a square picture (static host, plain HTTP).
QString DefaultSilhouetteAddress(const Endpoints &endpoints);

// True when the sign-in window has reached its end: `address` begins, compared case-insensitively,
// with the success or the failure address, or with either of them over the other of http and https
// (the sign-in stops there, so a page over plain http on that host never gets to read the address).
// Nothing ends the window while `successAddress` is empty.
bool IsSignInEndAddress(const QString &address, const QString &successAddress, const QString &failedAddress);

// The token of the sign-in's end address: `address` must be the success address (over its own
// scheme, or https for an http one; the host compared without letter case) and carry exactly one "access_token" in its
// fragment; the value is decoded after the fragment has been split ("+" a space, each "%xx" the
// character of that byte). Anything else (no token, an empty one, a token in the query, another
// host or path, two tokens, a malformed address or escape) leaves `token` unchanged (false).
bool TokenFromEndAddress(const QString &address, const QString &successAddress, QString *token);
