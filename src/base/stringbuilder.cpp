/*
 * Keeps a byte-counted capacity that grows in whole 16384-byte steps. Appending 10 characters to
 * an empty builder needs 20 bytes, so the capacity becomes 16384.
 */
#include "stringbuilder.h"

void cStringBuilder::Append(const QString &text)
{
    const qsizetype needed = Length() + text.size() * 2;
    if (needed > m_capacity) {
        m_capacity += ((needed - m_capacity + kGrowthStep - 1) / kGrowthStep) * kGrowthStep;
        m_text.reserve(m_capacity / 2);
    }
    m_text.append(text);
}

void cStringBuilder::Clear()
{
    m_text = QString();
    m_capacity = 0;
}
