// Picture files: photos, profile pictures and the static host's two fixed pictures.

#include "service.h"

#include "graphjson.h"
#include "photoversions.h"
#include "staticpaths.h"

#include <QRegularExpression>

namespace {

// Adds a two-week cache lifetime (1209600 seconds).
ServiceAnswer image(const QByteArray &type, const QByteArray &bytes)
{
    ServiceAnswer answer = ServiceAnswer::bytes(200, type, bytes);
    answer.headers.append({QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("max-age=1209600")});
    return answer;
}

// The last segment that names a file: "..", "." and empty segments are skipped, so the odd
// addresses of the hostile data still reach their picture when a client sends them unchanged.
QString fileSegment(const QString &rest)
{
    // Segments are scanned from the end. "a/b/../" splits into a, b, .. and an empty segment,
    // giving "b". A rest with no named segment gives an empty string, which no picture name
    // matches.
    const QStringList segments = rest.split(QLatin1Char('/'));
    for (qsizetype i = segments.size() - 1; i >= 0; --i) {
        const QString &segment = segments.at(i);
        if (!segment.isEmpty() && segment != QLatin1String(".") && segment != QLatin1String(".."))
            return segment;
    }
    return {};
}

// What the photo host answers while the user's session is revoked: the Graph API's OAuth error.
ServiceAnswer sessionRefused()
{
    ServiceAnswer answer = ServiceAnswer::bytes(400, "text/javascript; charset=UTF-8", graphjson::invalidTokenError());
    answer.headers.append({"WWW-Authenticate", "OAuth \"Facebook Platform\" \"invalid_token\" \""
                                                   + graphjson::invalidTokenMessage().toUtf8() + "\""});
    return answer;
}

} // namespace

qint64 Service::photoObjectId(const QString &path)
{
    // Group 2 is the object id, so "10_2002_3003_n.jpg" gives 2002. Paths outside the photo prefix
    // and names that do not match give 0.
    static const QRegularExpression name(QStringLiteral("^(\\d+)_(\\d+)_(\\d+)_([a-z])(?:[_.]|$)"));
    static const QString photos = QStringLiteral("/hphotos-ak-snc6/");
    if (!path.startsWith(photos))
        return 0;
    const auto match = name.match(fileSegment(path.mid(photos.size())));
    return match.hasMatch() ? match.captured(2).toLongLong() : 0;
}

void Service::changePhoto(const QString &path)
{
    // Id 0 means the path names no photo, so nothing is bumped. A bump makes the next answer for
    // that photo carry new bytes and new validators.
    if (const qint64 id = photoObjectId(path))
        m_photoVersions.bump(id);
}

ServiceAnswer Service::files(const ServiceRequest &request, bool *handled)
{
    *handled = true;
    const QString &path = request.path;
    // The two fixed pictures are checked before the prefix test.
    if (path == QLatin1String(kSilhouettePath))
        return image("image/gif", ImageMaker::silhouetteGif());
    if (path == QLatin1String(kShareIconPath))
        return image("image/png", ImageMaker::shareIconPng());

    // <album>_<object id>_<owner>_<size letter>[_...].jpg and <n>_<id>_<hash>_<size letter>.jpg
    static const QRegularExpression name(QStringLiteral("^(\\d+)_(\\d+)_(\\d+)_([a-z])(?:[_.]|$)"));
    static const QString photos = QStringLiteral("/hphotos-ak-snc6/");
    static const QString profiles = QStringLiteral("/hprofile-ak-snc6/");
    const bool isPhoto = path.startsWith(photos);
    // Paths under neither prefix are left to other routes through *handled.
    if (!isPhoto && !path.startsWith(profiles)) {
        *handled = false;
        return {};
    }
    const auto match = name.match(fileSegment(path.mid(isPhoto ? photos.size() : profiles.size())));
    // Without a match, the letter is '\0' and the id, read from an empty capture, is 0.
    const char letter = match.hasMatch() ? char(match.captured(4).at(0).unicode()) : '\0';
    const qint64 id = match.captured(2).toLongLong();
    if (isPhoto && ImageMaker::isPhotoLetter(letter)) {
        if (const std::optional<PhotoFacts> facts = m_database.photoFacts(id)) {
            // After a revocation, photos are refused until some token is valid again. The first
            // photo served after that clears the flag.
            if (m_photosNeedToken && !m_tokens.anyValid()) {
                ++m_tokenRefusals;
                return sessionRefused();
            }
            m_photosNeedToken = false;
            const int version = m_photoVersions.version(id);
            ServiceAnswer answer =
                PhotoAnswer(request, PhotoVersions::apply(m_images->photo(id, letter, *facts), version), version);
            ++m_photoAnswers;
            m_photoPartial += answer.status == 206 ? 1 : 0;
            // revoke_after counts down over every photo answer, including 206 and 416. The answer
            // that reaches zero is still sent, and then all tokens are revoked. The count then
            // stays at zero, so it fires once per setting; revoke_after=3 revokes right after the
            // third photo.
            if (m_settings.revokeAfterPhotos > 0 && --m_settings.revokeAfterPhotos == 0) {
                m_tokens.revokeAll();
                m_photosNeedToken = true;
            }
            return answer;
        }
    } else if (!isPhoto && ImageMaker::isProfileLetter(letter)) {
        // Only ids with a non-empty label get a profile picture; the rest fall through to 404.
        const QString label = m_database.profileLabel(id);
        if (!label.isEmpty())
            return image("image/jpeg", m_images->profile(id, letter, label));
    }
    // Reached for unknown photo ids, unaccepted letters and unlabelled profiles.
    return ServiceAnswer::bytes(404, "text/plain; charset=utf-8", "Not found\n");
}
