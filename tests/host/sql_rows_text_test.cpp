// Rows answered as JSON text written straight from the engine: the same text
// the value tree gave, byte for byte, for every kind of column and text.
#include <gtest/gtest.h>

#include <future>
#include <random>
#include <string>
#include <vector>

#include "database_setup.h"
#include "json_text.h"
#include "schema_migration.h"
#include "sql_service.h"
#include "sqlite_statement.h"
#include "test_support.h"
#include "utf8_text.h"

namespace tamsel {
namespace {

// Checks the service's JSON rows against answers worked out another way. One test feeds strings
// straight to append_json_string; the others send queries through SqlService and block on a
// promise until the reply comes. The expected rows come from rows_as_tree on a second connection
// to the same database, or from the same query asked with RowTexts::kInline. For
// RowTexts::kLongApart, rows_with_texts_back first rebuilds plain rows from the markers and the
// joined texts, so the two forms can be compared.
const std::string kKey = "sqlite:tamsel.db";

// The compact dump keeps non-ASCII text unescaped. With the replace handler, broken UTF-8 becomes
// U+FFFD; the default strict handler would throw on the broken cases below.
std::string tree_text(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

TEST(JsonText, StringsAreWrittenAsTheValueTreeWritesThem) {
  const std::vector<std::string> texts = {
      "",
      "第一章 风起",
      "quote \" backslash \\ slash / tab \t newline \n return \r",
      std::string("nul \0 bell \a esc \x1b del \x7f", 27),
      "emoji 😀 and U+FFFF \xEF\xBF\xBF",
      "broken \xFF byte",
      "cut short \xE4\xB8",
      "overlong \xC0\xAF and \xE0\x80\xAF",
      "surrogate \xED\xA0\x80 half",
      "past the end \xF4\x90\x80\x80",
      "\xE4\xB8\xAD\xFF\xE4",
  };
  for (const std::string& text : texts) {
    // append_json_string adds to the end of its target, so each text starts with a fresh string.
    std::string written;
    append_json_string(written, text);
    EXPECT_EQ(written, tree_text(Json(text))) << text;
  }
  // Random bytes, mostly text-like: every sequence the decoder can meet.
  std::mt19937 random(15);
  // Besides characters that need escaping, the bytes sit on the edges of the UTF-8 rules: E0 must
  // be followed by A0 or more, ED by 9F or less, F0 by 90 or more and F4 by 8F or less. Random
  // neighbours therefore hit both sides of each limit.
  const std::string alphabet = "a\"\\\n\x01\x7f\x80\xBF\xC2\xDF\xE0\xE4\xED\xEF\xF0\xF4\xF5\xFF\xA0\x9F\x90\x8F";
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    // Lengths run from 0 to 11 bytes. n is drawn once, before the letters, and the fixed seed
    // makes a failing round repeatable.
    for (int i = 0, n = static_cast<int>(random() % 12); i < n; ++i) text += alphabet[random() % alphabet.size()];
    std::string written;
    append_json_string(written, text);
    ASSERT_EQ(written, tree_text(Json(text))) << testing::PrintToString(text);
  }
}

// How the rows were answered before: one value tree per row.
Json rows_as_tree(sqlite3* db, const std::string& query) {
  SqliteStatement stmt;
  EXPECT_EQ(sqlite3_prepare_v2(db, query.c_str(), -1, stmt.out(), nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  Json rows = Json::array();
  // Each step overwrites the statement's current row, so the values are copied into the tree
  // before the next one.
  while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
    Json row = Json::object();
    for (int c = 0; c < sqlite3_column_count(stmt.get()); ++c) {
      Json value;
      // The type is asked before any column value is read, because SQLite leaves it undefined
      // after a conversion.
      switch (sqlite3_column_type(stmt.get(), c)) {
        case SQLITE_INTEGER: value = sqlite3_column_int64(stmt.get(), c); break;
        case SQLITE_FLOAT: value = sqlite3_column_double(stmt.get(), c); break;
        case SQLITE_TEXT:
          // The length comes from the engine instead of a terminator, so a NUL inside the text
          // does not cut it short.
          value = std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), c)),
                              static_cast<std::size_t>(sqlite3_column_bytes(stmt.get(), c)));
          break;
        case SQLITE_BLOB: {
          // A blob becomes an array of byte values: x'00ff10' gives [0,255,16]. For x'' SQLite
          // returns a null pointer with length 0, which makes an empty range and so [].
          const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt.get(), c));
          value = std::vector<std::uint8_t>(bytes, bytes + sqlite3_column_bytes(stmt.get(), c));
          break;
        }
        default: value = nullptr;
      }
      // Assigning by name means a repeated column keeps its last value: 1 AS same, 2 AS other, 3
      // AS same yields a single "same" holding 3.
      row[sqlite3_column_name(stmt.get(), c)] = std::move(value);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

TEST(SqlRowsText, SelectAnswersTheTextTheRowTreesGave) {
  // Declared first so that it is destroyed last, after the service that uses files in it.
  testing_support::TempHome home;
  sqlite3* reference = open_and_migrate(kKey, schema_migrations());
  SqlService sql(kKey, schema_migrations(), open_and_migrate(kKey, schema_migrations()));
  const std::vector<std::string> queries = {
      "SELECT 1 AS one, -9223372036854775808 AS low, 9223372036854775807 AS high, 0.1 AS tenth, 1e300 AS big, "
      "-0.0 AS negative_zero, 2.5e-310 AS tiny, NULL AS absent",
      "SELECT '第一章' AS title, 'a\"b\\c' || char(10, 9, 1, 127) AS awkward, CAST(x'ff41e4b8' AS TEXT) AS broken",
      "SELECT x'' AS empty_blob, x'00ff10' AS blob, '' AS empty_text",
      "SELECT 1 AS same, 2 AS other, 3 AS same",
      "SELECT 1 AS \"列 \"\"名\"\"\" WHERE 0",
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
      "SELECT i, printf('<p>第%d章</p>', i) AS content, i * 0.5 AS half FROM n",
  };
  for (const std::string& query : queries) {
    std::promise<Outcome> answered;
    sql.select(kKey, query, Json::array(), [&answered](Outcome outcome) { answered.set_value(std::move(outcome)); });
    const Outcome outcome = answered.get_future().get();
    ASSERT_TRUE(outcome.ok) << outcome.value;
    // The texts are compared unparsed, so key order, number spelling and escapes must all agree. A
    // query without rows must give [].
    EXPECT_EQ(outcome.value_json, tree_text(rows_as_tree(reference, query))) << query;
  }
  sqlite3_close_v2(reference);
}

// The answer's rows with every text that went apart put back in its cell, as
// the page does: {"apart":[start, length]} in UTF-16 code units of the texts.
Json rows_with_texts_back(const Outcome& outcome) {
  Json rows = Json::parse(outcome.value_json);
  if (outcome.texts_apart.empty()) return rows;
  const std::string_view all(outcome.texts_apart);
  // The joined texts follow a fixed-width decimal count, which is skipped here and checked below.
  const std::string_view texts = all.substr(Outcome::kApartCountDigits);
  // For "a第😀" this becomes 0, 1, 4, 8, 8: four code units, plus the end offset as a last entry.
  std::vector<std::size_t> byte_at_unit{0};  // where each code unit starts
  for (std::size_t i = 0; i < texts.size();) {
    const DecodedChar decoded = decode_utf8_at(texts, i);
    EXPECT_TRUE(decoded.valid);
    i += decoded.length;
    if (decoded.length == 4) byte_at_unit.push_back(i);  // the pair's second half: no cell ends there
    byte_at_unit.push_back(i);
  }
  EXPECT_EQ(std::stoull(std::string(all.substr(0, Outcome::kApartCountDigits))), byte_at_unit.size() - 1);
  for (Json& row : rows) {
    for (auto& [key, cell] : row.items()) {
      // Engine values become numbers, strings, nulls or arrays, so an object can be nothing but a
      // marker.
      if (!cell.is_object()) continue;
      // Both numbers are copied out before the cell that holds them is overwritten. With the text
      // above, [1, 1] selects bytes 1 to 4, which is 第.
      const std::size_t start = cell["apart"][0], length = cell["apart"][1];
      cell = std::string(texts.substr(byte_at_unit[start], byte_at_unit[start + length] - byte_at_unit[start]));
    }
  }
  return rows;
}

Outcome select_now(SqlService& sql, const std::string& query, const Json& values, RowTexts texts) {
  std::promise<Outcome> answered;
  sql.select(
      kKey, query, values, [&answered](Outcome outcome) { answered.set_value(std::move(outcome)); }, texts);
  return answered.get_future().get();
}

TEST(SqlRowsText, LongTextsApartReadBackAsTheRowsInline) {
  testing_support::TempHome home;
  SqlService sql(kKey, schema_migrations(), open_and_migrate(kKey, schema_migrations()));
  const auto repeat = [](const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
  };
  struct Case {
    const char* name;
    std::string text;
    bool apart;
  };
  // Length alone does not decide: 255 letters stay inline and 256 go apart, yet the texts with a
  // NUL or broken UTF-8 stay inline at 390 bytes or more.
  const std::vector<Case> cases = {
      {"chinese", repeat("<p>第一章 风起云涌。</p>", 40), true},
      {"escapes", repeat("quote \" backslash \\ tab \t newline \n return \r bell \a del \x7f /", 10), true},
      {"emoji", repeat("😀 表情 \xEF\xBF\xBF ", 40), true},
      {"one short of long", std::string(255, 'a'), false},
      {"just long", std::string(256, 'b'), true},
      {"nul", repeat(std::string("nul \0 inside ", 13), 30), false},
      {"broken", repeat("broken \xFF byte ", 30), false},
      {"surrogate", repeat("half \xED\xA0\x80 pair ", 30), false},
      {"short", "第一章", false},
  };
  Json values = Json::array();
  std::string query = "SELECT ";
  for (std::size_t i = 0; i < cases.size(); ++i) {
    values.push_back(cases[i].text);  // bound as it is, broken UTF-8 included
    // Parameter numbers start at 1 while the list starts at 0, so cases[0] is $1.
    query += "$" + std::to_string(i + 1) + " AS \"" + cases[i].name + "\", ";
  }
  // The second "same" repeats $1, the long Chinese text, so it must replace the number 1 under
  // that name.
  query += "NULL AS absent, 7 AS number, x'00ff' AS blob, 1 AS same, $1 AS same";
  const std::string rows_query = "WITH n(i) AS (VALUES (1), (2), (3)) " + query + ", i FROM n";

  const Outcome inline_rows = select_now(sql, rows_query, values, RowTexts::kInline);
  const Outcome apart_rows = select_now(sql, rows_query, values, RowTexts::kLongApart);
  ASSERT_TRUE(inline_rows.ok && apart_rows.ok) << inline_rows.value << apart_rows.value;
  EXPECT_TRUE(inline_rows.texts_apart.empty());
  EXPECT_FALSE(apart_rows.texts_apart.empty());
  // Parsing both sides compares the values alone, since the two texts differ wherever a marker
  // stands.
  EXPECT_EQ(rows_with_texts_back(apart_rows), Json::parse(inline_rows.value_json));
  const Json marked = Json::parse(apart_rows.value_json);
  for (const Case& c : cases) EXPECT_EQ(marked[0][c.name].is_object(), c.apart) << c.name;
  EXPECT_TRUE(marked[2]["same"].is_object());  // the later column's value, carried apart

  // Without a long text the answer is the inline one.
  const Outcome small = select_now(sql, "SELECT 'a' AS a, 1 AS b", Json::array(), RowTexts::kLongApart);
  EXPECT_TRUE(small.texts_apart.empty());
  EXPECT_EQ(small.value_json, R"([{"a":"a","b":1}])");
}

}  // namespace
}  // namespace tamsel
