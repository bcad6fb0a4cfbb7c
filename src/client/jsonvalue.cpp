#include "client/jsonvalue.h"

JsonValue JsonValue::null()
{
    JsonValue v;
    v.m_data = nullptr;
    return v;
}

JsonValue::JsonValue(std::shared_ptr<JsonDictionary> value) : m_data(std::move(value)) {}

JsonValue::JsonValue(std::shared_ptr<JsonCollection> value) : m_data(std::move(value)) {}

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

const JsonValue *JsonDictionary::value(const QString &key) const
{
    const auto it = m_index.constFind(key);
    return it == m_index.cend() ? nullptr : &m_values.at(*it);
}

bool JsonDictionary::add(const QString &key, JsonValue value)
{
    if (m_index.contains(key))
        return false;
    m_index.insert(key, m_keys.size());
    m_keys.append(key);
    m_values.append(std::move(value));
    return true;
}

const JsonValue *JsonCollection::item(qsizetype oneBasedIndex) const
{
    if (oneBasedIndex < 1 || oneBasedIndex > m_items.size())
        return nullptr;
    return &m_items.at(oneBasedIndex - 1);
}
