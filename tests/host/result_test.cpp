// The one error type: a Result holds a value or an Error, and reading the side
// it does not hold fails loudly instead of reading garbage.
#include "result.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace tamsel {
namespace {

// Comparing with 0 instead of 1 also catches negative odd numbers, because -3 % 2 is -1 in C++.
Result<int> half(int n) {
  if (n % 2 != 0) return fail(Error{"ODD", "不是偶数", 0});
  return n / 2;
}

// Here `fail` gets just a message, which leaves the error's code empty. `return {}` is how a
// Result without a value reports success.
Result<void> must_be_positive(int n) {
  if (n <= 0) return fail("必须是正数");
  return {};
}

TEST(Result, HoldsTheValue) {
  const Result<int> answer = half(8);
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer.has_value());
  EXPECT_EQ(answer.value(), 4);
  EXPECT_EQ(*answer, 4);
  EXPECT_EQ(answer.value_or(-1), 4);
}

TEST(Result, HoldsTheError) {
  const Result<int> answer = half(7);
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().code, "ODD");
  EXPECT_EQ(answer.error().message, "不是偶数");
  EXPECT_EQ(answer.error().os_error, 0);
  // Unlike `value()`, this answers a failure with the fallback and does not throw.
  EXPECT_EQ(answer.value_or(-1), -1);
}

TEST(Result, ReadingTheValueOfAFailureThrows) {
  const Result<int> answer = half(7);
  EXPECT_THROW(static_cast<void>(answer.value()), std::logic_error);
  EXPECT_THROW(static_cast<void>(*answer), std::logic_error);
  Result<std::string> text = fail("坏了");
  // Access through `->` is guarded like `*` and `value()`, and so is the `value()` of a moved
  // Result on the next line.
  EXPECT_THROW(static_cast<void>(text->size()), std::logic_error);
  EXPECT_THROW(static_cast<void>(std::move(text).value()), std::logic_error);
}

TEST(Result, ReadingTheErrorOfASuccessThrows) {
  const Result<int> answer = half(8);
  EXPECT_THROW(static_cast<void>(answer.error()), std::logic_error);
  const Result<void> done = must_be_positive(1);
  EXPECT_THROW(static_cast<void>(done.error()), std::logic_error);
}

TEST(Result, VoidResultIsSuccessOrError) {
  const Result<void> done = must_be_positive(3);
  EXPECT_TRUE(done);
  // There is nothing to read, but the call is still useful: on a failure it throws, as the end of
  // this test shows.
  EXPECT_NO_THROW(done.value());
  const Result<void> refused = must_be_positive(0);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "必须是正数");
  EXPECT_TRUE(refused.error().code.empty());
  EXPECT_THROW(refused.value(), std::logic_error);
}

TEST(Result, AFailurePassesOnUnchanged) {
  // 12 goes to 6 and then 3. 6 fails in the second step, since its half is 3, and 5 fails in the
  // first. The first failure is wrapped anew by `fail`, the second returned as it is; both keep
  // their code and message.
  auto quarter = [](int n) -> Result<int> {
    auto halved = half(n);
    if (!halved) return fail(halved.error());
    return half(*halved);
  };
  EXPECT_EQ(quarter(12).value(), 3);
  EXPECT_EQ(quarter(6).error().message, "不是偶数");
  EXPECT_EQ(quarter(5).error().code, "ODD");
}

TEST(Result, TakesValuesThatOnlyMove) {
  Result<std::unique_ptr<int>> owned = std::make_unique<int>(5);
  ASSERT_TRUE(owned);
  // A `unique_ptr` cannot be copied, so this compiles only because `value()` on a moved Result
  // hands the value itself over.
  std::unique_ptr<int> taken = std::move(owned).value();
  EXPECT_EQ(*taken, 5);
}

}  // namespace
}  // namespace tamsel
