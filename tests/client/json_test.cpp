/*
 * Tests the lenient reader JSON::Parse, mostly through a table of inputs. dump flattens each
 * result into one short string, so a row states the whole expected tree and the exact diagnostic
 * text. The rows pin down the reader's rules. It accepts apostrophes, unquoted keys, missing
 * commas, comments and enclosing parentheses. A failing member ends only its container. Each
 * problem adds one CR LF-ended line to the diagnostic. Separate tests cover one-based collections,
 * nullptr for missing lookups, the MaxDepth nesting cap and diagnostics that stay bounded on
 * hostile input.
 */
#include "client/json.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

// A compact, unambiguous picture of a result: dictionaries {k:v,...} in reading order,
// collections [v,...], strings "..", integers i.., doubles d.., true/false, null, empty.
QString dump(const JsonValue &v)
{
    switch (v.type()) {
    case JsonValue::Type::Empty:
        return QStringLiteral("empty");
    case JsonValue::Type::Null:
        return QStringLiteral("null");
    case JsonValue::Type::Boolean:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case JsonValue::Type::Integer:
        return QStringLiteral("i") + QString::number(v.toInt());
    case JsonValue::Type::Double:
        // Shortest round-trip text keeps doubles readable: 2e3 dumps as d2000 and -0.25E-1 as
        // d-0.025.
        return QStringLiteral("d") + QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case JsonValue::Type::String:
        return u'"' + v.toString() + u'"';
    case JsonValue::Type::Dictionary: {
        QStringList parts;
        // The order of keys() is what dump shows, so rows such as {a:i1,A:i2} also check that keys
        // keep the order they were read in.
        for (const QString &k : v.dictionary()->keys())
            parts << k + u':' + dump(*v.dictionary()->value(k));
        return u'{' + parts.join(u',') + u'}';
    }
    case JsonValue::Type::Collection: {
        QStringList parts;
        // Collections are one-based, so items run from 1 to count.
        for (qsizetype i = 1; i <= v.collection()->count(); ++i)
            parts << dump(*v.collection()->item(i));
        return u'[' + parts.join(u',') + u']';
    }
    }
    // Reached only for a type value outside the listed enumerators.
    return {};
}

QString dump(const JSON::ParseResult &r)
{
    // "none" means the parse produced no root at all, unlike "empty", which is a value that was
    // present but unread.
    return r.root ? dump(*r.root) : QStringLiteral("none");
}

struct Case
{
    const char *name;
    const char16_t *input;
    const char16_t *expected;
    // Compared whole, so a row with several problems lists every line in the order they were
    // reported.
    const char16_t *diagnostic; // exact text; CR LF after each line
};

// A failed member ends the container it was in, and reading goes on in the enclosing one right
// after the failed value. In failed_member_ends_only_its_container, c overflows, so the inner
// object keeps only b and d:2 lands in the outer object. The outer object then closes before e is
// reached. In an object the diagnostic names the key. In an array it shows ']' instead, as in
// integer_just_past_range, where 2147483648 is one past the largest int.
const Case kCases[] = {
    {"me_id_15_digits_stays_text", uR"({"id":"100001234567890","name":"Ada"})", uR"({id:"100001234567890",name:"Ada"})",
     u""},
    {"apostrophes_unquoted_keys_missing_commas", uR"({'a':'x' b:2 "c":[1 2] d : true})",
     uR"({a:"x",b:i2,c:[i1,i2],d:true})", u""},
    {"space_inside_quoted_key_dropped", uR"({"first name":"Ada"})", uR"({firstname:"Ada"})", u""},
    {"eleven_digit_integer_ends_object", uR"({"a":1,"big":12345678901,"c":3})", uR"({a:i1})", u"Overflow: big\r\n"},
    {"array_of_two_strings", uR"(["one","two"])", uR"(["one","two"])", u""},
    {"block_comment_and_parentheses_skipped", uR"(/* answer */ ({"a":1}))", uR"({a:i1})", u""},
    {"line_comment_skipped", u"// note\n{\"a\":1}", uR"({a:i1})", u""},
    {"unicode_escape", uR"({"s":"caf\u00e9"})", u"{s:\"caf\u00e9\"}", u""},
    {"starts_with_letter", u"hello", u"none", u"Invalid JSON\r\n"},
    {"empty_text", u"", u"none", u"Invalid JSON\r\n"},
    {"integers_doubles_and_limits", uR"([0,-7,+5,2147483647,-2147483648,1.5,2e3,-0.25E-1])",
     uR"([i0,i-7,i5,i2147483647,i-2147483648,d1.5,d2000,d-0.025])", u""},
    {"integer_just_past_range", uR"([2147483648])", uR"([])", u"Overflow: ]\r\n"},
    {"double_too_large", uR"({"x":1e999})", uR"({})", u"Overflow: x\r\n"},
    {"malformed_number", uR"({"x":1-2,"y":1})", uR"({})", u"Type mismatch: x\r\n"},
    {"null_is_not_empty", uR"({"a":null,"b":true,"c":false})", uR"({a:null,b:true,c:false})", u""},
    {"number_cut_off_by_end_is_empty", uR"({"a":12)", uR"({a:empty})",
     u"Unexpected end of text in an object at position 8\r\n"},
    {"repeated_key_ends_object", uR"({"a":1,"a":2,"b":3})", uR"({a:i1})",
     u"This key is already associated with an element of this collection: a\r\n"},
    {"keys_compared_case_sensitively", uR"({"a":1,"A":2})", uR"({a:i1,A:i2})", u""},
    {"escapes", uR"(["\"\\\/\'\b\f\n\r\t","\x"])", u"[\"\"\\/'\b\f\n\r\t\",\"x\"]", u""},
    {"apostrophe_string_holds_double_quote", uR"(['say "hi"'])", uR"(["say "hi""])", u""},
    {"failed_member_ends_only_its_container", uR"({"a":{"b":1,"c":99999999999,"d":2},"e":3})", uR"({a:{b:i1},d:i2})",
     u"Overflow: c\r\n"},
    {"invalid_key_reported_reading_goes_on", uR"({"a" 1})", uR"({a:i1})", u"Invalid Key at position 6 : a\r\n"},
    // The two inputs the reading steps leave open, and other truncations: each ends and keeps what
    // was read.
    {"ends_inside_array", uR"([1,2,"x")", uR"([i1,i2,"x"])", u"Unexpected end of text in an array at position 9\r\n"},
    {"ends_inside_nested_arrays", uR"({"a":[[1,)", uR"({a:[[i1]]})",
     u"Unexpected end of text in an array at position 10\r\nUnexpected end of text in an array at position "
     u"10\r\nUnexpected end of text in an object at position 10\r\n"},
    {"colon_inside_quoted_key", uR"({"a:b":1,"c":2})", uR"({a:b:i1,c:i2})", u""},
    {"colon_inside_unterminated_key", uR"({"a:b)", uR"({a:b:empty})",
     u"Unexpected end of text in an object at position 6\r\n"},
    {"unterminated_string", uR"(["abc)", uR"(["abc"])", u"Unexpected end of text in an array at position 6\r\n"},
    {"backslash_at_end", u"[\"ab\\", uR"(["ab"])", u"Unexpected end of text in an array at position 6\r\n"},
    {"unicode_escape_at_end", uR"(["a\u)", uR"([])", u"Invalid \\u escape at position 6: \r\n"},
    {"unicode_escape_short", uR"({"k":"\u12"})", uR"({})", u"Invalid \\u escape at position 9: k\r\n"},
    {"unicode_escape_not_hex", uR"({"k":"\u+123"})", uR"({})", u"Invalid \\u escape at position 9: k\r\n"},
    {"invalid_boolean_in_array_ends_it", uR"([tru,1])", uR"([false])", u"Invalid Boolean at position 2 : tru,1]\r\n"},
    {"invalid_null_in_object_reads_on_from_it", uR"({"a":nul,"b":1})", uR"({a:empty,nul,b:i1})",
     u"Invalid null value at position 6 : nul,\"b\":1}\r\n"},
    {"unterminated_block_comment", u"/* never closed {\"a\":1}", u"none", u"Invalid JSON\r\n"},
};

class JsonCases : public ::testing::TestWithParam<Case>
{
};

TEST_P(JsonCases, ReadsAsExpected)
{
    const Case &c = GetParam();
    const JSON::ParseResult r = JSON::Parse(QString::fromUtf16(c.input));
    // Comparing as std::string makes gtest print both texts when they differ.
    EXPECT_EQ(dump(r).toStdString(), QString::fromUtf16(c.expected).toStdString());
    EXPECT_EQ(r.diagnostic.toStdString(), QString::fromUtf16(c.diagnostic).toStdString());
}

// Row names become test names, so each must be unique and use only letters, digits and
// underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Table, JsonCases, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Json, CollectionIsOneBased)
{
    const auto r = JSON::Parse(u"[\"first\",\"second\"]");
    ASSERT_TRUE(r.root && r.root->collection());
    const JsonCollection *c = r.root->collection();
    // Index 0 and count + 1 both give nullptr rather than failing.
    EXPECT_EQ(c->item(0), nullptr);
    EXPECT_EQ(c->item(1)->toString(), QStringLiteral("first"));
    EXPECT_EQ(c->item(2)->toString(), QStringLiteral("second"));
    EXPECT_EQ(c->item(3), nullptr);
}

TEST(Json, MissingMemberIsTheCallersLookupFailure)
{
    const auto r = JSON::Parse(u"{\"name\":\"Ada\"}");
    ASSERT_TRUE(r.root && r.root->dictionary());
    // An absent key gives nullptr, which every caller must check before dereferencing.
    EXPECT_EQ(r.root->dictionary()->value(QStringLiteral("id")), nullptr);
}

TEST(Json, DiagnosticIsClearedForEveryParse)
{
    // The failed parse leaves a diagnostic, and the next parse of valid text starts with an empty
    // one, so nothing carries over between calls.
    EXPECT_FALSE(JSON::Parse(u"x").diagnostic.isEmpty());
    EXPECT_TRUE(JSON::Parse(u"{}").diagnostic.isEmpty());
}

// Nesting depth of a result along its first members.
int depthOf(const JsonValue &v)
{
    // Follows item 1 of each collection and the first key of each dictionary, counting one per
    // container. It stops at a scalar or at an empty container, so [[1]] gives 2 and [] gives 1.
    int depth = 0;
    const JsonValue *p = &v;
    while (p) {
        if (p->collection()) {
            ++depth;
            p = p->collection()->item(1);
        } else if (p->dictionary()) {
            ++depth;
            p = p->dictionary()->count() ? p->dictionary()->value(p->dictionary()->keys().first()) : nullptr;
        } else {
            p = nullptr;
        }
    }
    return depth;
}

TEST(JsonRobust, NestingUpToTheCapReads)
{
    // Nesting of exactly MaxDepth levels reads in full with no diagnostic.
    const QString text = QString(JSON::MaxDepth, u'[') + QString(JSON::MaxDepth, u']');
    const auto r = JSON::Parse(text);
    ASSERT_TRUE(r.root);
    EXPECT_EQ(depthOf(*r.root), JSON::MaxDepth);
    EXPECT_TRUE(r.diagnostic.isEmpty());
}

TEST(JsonRobust, HundredThousandLevelsStopAtTheCap)
{
    // 100000 levels of arrays, and separately of objects, are cut at MaxDepth instead of refused.
    // The root exists, and the diagnostic is a single line however many levels were dropped.
    const int levels = 100000;
    const QString arrays = QString(levels, u'[') + QString(levels, u']');
    QString objects;
    for (int i = 0; i < levels; ++i)
        objects += QStringLiteral("{\"a\":");
    objects += QStringLiteral("1") + QString(levels, u'}');
    for (const QString &text : {arrays, objects}) {
        const auto r = JSON::Parse(text);
        ASSERT_TRUE(r.root);
        EXPECT_EQ(depthOf(*r.root), JSON::MaxDepth);
        EXPECT_TRUE(r.diagnostic.startsWith(QStringLiteral("Nesting deeper than 1024 levels at position ")));
        EXPECT_EQ(r.diagnostic.count(QStringLiteral("\r\n")), 1) << "one line, not one per level";
    }
}

TEST(JsonRobust, InvalidUtf16IsKeptAsCodeUnits)
{
    // The escaped high surrogate has no low half after it, yet it is kept as a single code unit
    // and reported as no problem.
    QString text = QStringLiteral("{\"k\":\"a\\ud800b\",\"");
    text += QChar(0xDC00); // a lone low surrogate in the text itself, inside a key
    text += QStringLiteral("\":\"\\udfff\\ud800\"}");
    const auto r = JSON::Parse(text);
    ASSERT_TRUE(r.root && r.root->dictionary());
    const JsonDictionary *d = r.root->dictionary();
    ASSERT_EQ(d->count(), 2);
    EXPECT_EQ(d->value(QStringLiteral("k"))->toString(), QString(u'a') + QChar(0xD800) + u'b');
    // keys() is in reading order, so the key made of the lone low surrogate comes second.
    const QString key2 = d->keys().at(1);
    EXPECT_EQ(key2, QString(QChar(0xDC00)));
    // A low surrogate followed by a high one stays as two separate code units.
    EXPECT_EQ(d->value(key2)->toString(), QString(QChar(0xDFFF)) + QChar(0xD800));
    EXPECT_TRUE(r.diagnostic.isEmpty());
}

// Inputs that made a letter-for-letter reader loop for ever or grow its diagnostic per level.
TEST(JsonRobust, HostileInputsEndWithBoundedDiagnostic)
{
    // Each input repeats a failing step many times: a bad literal under 1000 open arrays followed
    // by a million characters, repeated bad members, colons after an open key, a long array, and a
    // comment full of stars. Every one must end with a bounded diagnostic.
    const QString tail(1000000, u'x');
    const QStringList inputs = {
        QString(1000, u'[') + QStringLiteral("tru") + tail,
        QStringLiteral("[") + QStringLiteral("nul,").repeated(100000),
        QStringLiteral("{") + QStringLiteral("\"a\":tru,").repeated(100000),
        QStringLiteral("{") + QStringLiteral("a:t,").repeated(100000),
        QStringLiteral("{\"") + QStringLiteral(":").repeated(200000),
        QStringLiteral("[") + QStringLiteral("1,").repeated(200000),
        QStringLiteral("/*") + QStringLiteral("*/*").repeated(100000) + QStringLiteral("{}"),
    };
    for (const QString &text : inputs) {
        const auto r = JSON::Parse(text);
        // Under 300000 characters and at most 1000 lines, so the diagnostic cannot grow with the
        // size of the input.
        EXPECT_LT(r.diagnostic.size(), 1000 * 300) << text.left(20).toStdString();
        EXPECT_LE(r.diagnostic.count(QStringLiteral("\r\n")), 1000);
    }
}

} // namespace
