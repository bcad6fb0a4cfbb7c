#pragma once

#include <QList>
#include <QHash>
#include <QString>

#include <memory>
#include <utility>
#include <variant>

class JsonDictionary;
class JsonCollection;

// One value read by the lenient JSON reader. Containers are shared, like the objects they stand
// for: copying a value copies the reference, not the tree.
class JsonValue final
{
public:
    enum class Type { Empty, Null, Boolean, Integer, Double, String, Dictionary, Collection };

    JsonValue() = default; // the empty value (a number cut off by the end of the text)
    static JsonValue null();
    explicit JsonValue(bool value) : m_data(value) {}
    explicit JsonValue(qint32 value) : m_data(value) {}
    explicit JsonValue(double value) : m_data(value) {}
    explicit JsonValue(const QString &value) : m_data(value) {}
    explicit JsonValue(std::shared_ptr<JsonDictionary> value);
    explicit JsonValue(std::shared_ptr<JsonCollection> value);

    Type type() const { return Type(m_data.index()); }
    bool isEmpty() const { return type() == Type::Empty; }
    bool isNull() const { return type() == Type::Null; }

    // Each accessor answers the stored value of its own type and a neutral value otherwise.
    bool toBool() const;
    qint32 toInt() const;
    double toDouble() const;
    QString toString() const;
    const JsonDictionary *dictionary() const;
    const JsonCollection *collection() const;

private:
    std::variant<std::monostate, std::nullptr_t, bool, qint32, double, QString, std::shared_ptr<JsonDictionary>,
                 std::shared_ptr<JsonCollection>>
        m_data;
};

// An object: text keys, compared exactly, in the order read.
class JsonDictionary final
{
public:
    qsizetype count() const { return m_members.size(); }
    bool contains(const QString &key) const { return indexOf(key) >= 0; }
    // Null when the key is not there; the caller decides what a missing member means.
    const JsonValue *value(const QString &key) const;
    QStringList keys() const;
    // Members by position, 0 <= index < count().
    const QString &keyAt(qsizetype index) const { return m_members.at(index).first; }
    const JsonValue &valueAt(qsizetype index) const { return m_members.at(index).second; }
    // False (and nothing added) when the key is already there.
    bool add(const QString &key, JsonValue value);

private:
    qsizetype indexOf(const QString &key) const;

    QList<std::pair<QString, JsonValue>> m_members;
    // Built only for large objects: a short linear search beats hashing every key.
    std::unique_ptr<QHash<QString, qsizetype>> m_index;
};

// An array. Indexes are 1-based as the reader's users count them: item(1) is the first element;
// item(0) and indexes past count() answer null.
class JsonCollection final
{
public:
    qsizetype count() const { return m_items.size(); }
    const JsonValue *item(qsizetype oneBasedIndex) const;
    void add(JsonValue value) { m_items.append(std::move(value)); }

private:
    QList<JsonValue> m_items;
};
