/*
 * Converts ApiPaths to the text sent after "/api/" and back again. The fixed start is split into
 * its segments, and each value is percent-encoded as exactly one segment, so a "/" inside a value
 * becomes "%2F" and cannot add a segment. fromText accepts only text in exactly the form text()
 * produces.
 */
#include "core/net/apipath.h"

#include <QUrl>

#include "core/net/errors.h"

namespace pelvoran {
namespace {

QString encoded(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

}  // namespace

QStringList FixedPath::segments() const {
    return QString::fromLatin1(m_text, static_cast<qsizetype>(m_size)).split(u'/');
}

void ApiPath::append(const QString& value) {
    // An empty, "." or ".." value is still stored but marks the path invalid, so check() refuses
    // the path before anything is sent.
    if (value.isEmpty() || value == QLatin1String(".") || value == QLatin1String("..")) {
        m_valid = false;
    }
    m_segments.append(value);
}

void ApiPath::check() const {
    if (!m_valid) {
        throw FormatError(kBadAnswerText);
    }
}

QString ApiPath::text() const {
    QString out;
    for (const QString& segment : m_segments) {
        if (!out.isEmpty()) {
            out += u'/';
        }
        out += encoded(segment);
    }
    return out;
}

std::optional<ApiPath> ApiPath::fromText(const QString& text) {
    ApiPath path;
    for (const QString& part : text.split(u'/')) {
        // Only the text this client itself writes: each segment encoded exactly as text() encodes it.
        const QString value = QString::fromUtf8(QByteArray::fromPercentEncoding(part.toLatin1()));
        // Re-encoding the decoded value must give back the part unchanged. So "a%2fb" (lower-case
        // hex) or a raw "a b" is refused, because text() would write "a%2Fb" or "a%20b".
        if (part.isEmpty() || value == QLatin1String(".") || value == QLatin1String("..") ||
            encoded(value) != part) {
            return std::nullopt;
        }
        path.m_segments.append(value);
    }
    return path;
}

}  // namespace pelvoran
