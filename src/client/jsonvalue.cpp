#include "client/jsonvalue.h"

JsonValue JsonValue::null()
{
    JsonValue v;
    // Selecting the nullptr_t alternative is what tells null apart from the default monostate, the
    // empty value.
    v.m_data = nullptr;
    return v;
}

JsonValue::JsonValue(std::shared_ptr<JsonDictionary> value) : m_data(std::move(value))
{}

JsonValue::JsonValue(std::shared_ptr<JsonCollection> value) : m_data(std::move(value))
{}

bool JsonValue::toBool() const
{
    const bool *b = std::get_if<bool>(&m_data);
    return b && *b;
}

qint32 JsonValue::toInt() const
{
    const qint32 *i = std::get_if<qint32>(&m_data);
    return i ? *i : 0;
}

double JsonValue::toDouble() const
{
    if (const double *d = std::get_if<double>(&m_data))
        return *d;
    if (const qint32 *i = std::get_if<qint32>(&m_data))
        return *i;
    return 0.0;
}

QString JsonValue::toString() const
{
    const QString *s = std::get_if<QString>(&m_data);
    return s ? *s : QString();
}

const JsonDictionary *JsonValue::dictionary() const
{
    const auto *d = std::get_if<std::shared_ptr<JsonDictionary>>(&m_data);
    return d ? d->get() : nullptr;
}

const JsonCollection *JsonValue::collection() const
{
    const auto *c = std::get_if<std::shared_ptr<JsonCollection>>(&m_data);
    return c ? c->get() : nullptr;
}

namespace {
constexpr qsizetype kIndexFrom = 16;
}

qsizetype JsonDictionary::indexOf(const QString &key) const
{
    // Once built, the hash answers alone, with -1 for an absent key.
    if (m_index)
        return m_index->value(key, -1);
    for (qsizetype i = 0; i < m_members.size(); ++i)
        if (m_members.at(i).first == key)
            return i;
    return -1;
}

const JsonValue *JsonDictionary::value(const QString &key) const
{
    const qsizetype i = indexOf(key);
    return i < 0 ? nullptr : &m_members.at(i).second;
}

QStringList JsonDictionary::keys() const
{
    QStringList keys;
    keys.reserve(m_members.size());
    for (const auto &member : m_members)
        keys.append(member.first);
    return keys;
}

bool JsonDictionary::add(const QString &key, JsonValue value)
{
    // Duplicate keys are refused before anything is stored, so the list and the hash agree.
    if (indexOf(key) >= 0)
        return false;
    if (m_members.isEmpty())
        m_members.reserve(8);
    m_members.emplace_back(key, std::move(value));
    if (m_index) {
        m_index->insert(key, m_members.size() - 1);
    } else if (m_members.size() >= kIndexFrom) {
        m_index = std::make_unique<QHash<QString, qsizetype>>();
        m_index->reserve(m_members.size() * 2);
        for (qsizetype i = 0; i < m_members.size(); ++i)
            m_index->insert(m_members.at(i).first, i);
    }
    return true;
}

const JsonValue *JsonCollection::item(qsizetype oneBasedIndex) const
{
    if (oneBasedIndex < 1 || oneBasedIndex > m_items.size())
        return nullptr;
    return &m_items.at(oneBasedIndex - 1);
}
