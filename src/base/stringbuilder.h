#pragma once

#include <QString>

// A growable text buffer. Sizes are counted in bytes, two per character; the capacity grows in
// steps of 16384 bytes.
class cStringBuilder final
{
public:
    static constexpr qsizetype kGrowthStep = 16384;

    void Append(const QString &text);
    void Clear();
    QString toString() const { return m_text; }

    qsizetype Length() const { return m_text.size() * 2; }
    qsizetype Capacity() const { return m_capacity; }

private:
    QString m_text;
    qsizetype m_capacity = 0;
};
