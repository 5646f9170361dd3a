#include "platform/basic/error_trap.h"

#include <QStringList>
#include <deque>
#include <stdexcept>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A three-step routine whose middle step raises `failures` times the given error.
struct Routine {
    QStringList trace;
    int failures = 0;
    std::int32_t number = 0;

    TrapResult runUnder(const ErrorTrap& trap)
    {
        return trap.run({
            [&] { trace << "a"; },
            [&] {
                trace << "b";
                if (failures > 0) {
                    --failures;
                    raiseError(number, QStringLiteral("prueba"));
                }
            },
            [&] { trace << "c"; },
        });
    }
};

// Answers from a finite script; a report beyond it fails the test and leaves.
struct ScriptedReporter {
    std::deque<int> answers;
    QStringList routines;
    std::vector<std::int32_t> numbers;

    ErrorReporter fn()
    {
        return [this](const VbError& e, const QString& routine) {
            routines << routine;
            numbers.push_back(e.Number());
            if (answers.empty()) {
                ADD_FAILURE() << "unexpected report of error " << e.Number();
                return 3;
            }
            const int a = answers.front();
            answers.pop_front();
            return a;
        };
    }
};

} // namespace

TEST(ErrorTrap, EachStyleHandlesNoErrorInvalidCallAndOtherErrors)
{
    struct Case {
        const char* name;
        TrapStyle style;
        std::int32_t number;  // 0: the step does not fail
        std::deque<int> answers;
        QStringList trace;
        bool completed;
        bool leftOnError;
    };
    const QStringList all{"a", "b", "c"};
    const QStringList cut{"a", "b"};
    const std::vector<Case> cases = {
        {"skip, no error", TrapStyle::SkipStep, 0, {}, all, true, false},
        {"skip, error 5", TrapStyle::SkipStep, 5, {}, all, true, false},
        {"skip, error 13", TrapStyle::SkipStep, 13, {}, all, true, false},
        {"invalid call, no error", TrapStyle::SkipInvalidCall, 0, {}, all, true, false},
        {"invalid call, error 5", TrapStyle::SkipInvalidCall, 5, {}, all, true, false},
        {"invalid call, error 13", TrapStyle::SkipInvalidCall, 13, {}, cut, false, true},
        {"report, no error", TrapStyle::Report, 0, {}, all, true, false},
        {"report, error 5, Ignore", TrapStyle::Report, 5, {5}, all, true, false},
        {"report, error 13, Ignore", TrapStyle::Report, 13, {5}, all, true, false},
        {"report, error 13, Abort", TrapStyle::Report, 13, {3}, cut, false, true},
        {"report, error 5, nothing shown", TrapStyle::Report, 5, {0}, cut, false, true},
        {"report, error 13, OK", TrapStyle::Report, 13, {1}, cut, false, true},
        {"retry or leave, no error", TrapStyle::RetryOrLeave, 0, {}, all, true, false},
        {"retry or leave, error 13, Retry", TrapStyle::RetryOrLeave, 13, {4}, {"a", "b", "b", "c"}, true, false},
        {"retry or leave, error 13, Cancel", TrapStyle::RetryOrLeave, 13, {2}, cut, false, true},
        // An Ignore (from a box that offered it all the same) never skips the failed step.
        {"retry or leave, error 13, Ignore", TrapStyle::RetryOrLeave, 13, {5}, cut, false, true},
        {"report and leave, no error", TrapStyle::ReportAndLeave, 0, {}, all, true, false},
        {"report and leave, error 13, Retry", TrapStyle::ReportAndLeave, 13, {4}, cut, false, true},
        {"report and leave, error 5, Ignore", TrapStyle::ReportAndLeave, 5, {5}, cut, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedReporter reporter{c.answers};
        Routine r;
        r.failures = c.number ? 1 : 0;
        r.number = c.number;
        const TrapResult res = r.runUnder(ErrorTrap(QStringLiteral("CAMPO_VALIDA"), c.style, reporter.fn()));
        EXPECT_EQ(r.trace, c.trace);
        EXPECT_EQ(res.completed, c.completed);
        EXPECT_EQ(res.leftOnError, c.leftOnError);
        EXPECT_EQ(res.lastError.has_value(), c.number != 0);
        if (res.lastError) {
            EXPECT_EQ(res.lastError->Number(), c.number);
        }
        EXPECT_TRUE(reporter.answers.empty());
    }
}

TEST(ErrorTrap, NoTrapLetsTheErrorReachTheCaller)
{
    Routine r;
    r.failures = 1;
    r.number = 13;
    try {
        r.runUnder(ErrorTrap(QStringLiteral("x"), TrapStyle::None));
        FAIL() << "expected the error to propagate";
    } catch (const VbError& e) {
        EXPECT_EQ(e.Number(), 13);
    }
    EXPECT_EQ(r.trace, (QStringList{"a", "b"}));

    Routine ok;
    EXPECT_TRUE(ok.runUnder(ErrorTrap(QStringLiteral("x"), TrapStyle::None)).completed);
    EXPECT_EQ(ok.trace, (QStringList{"a", "b", "c"}));
}

TEST(ErrorTrap, RetryRunsTheFailingStepAgainAsLongAsTheOperatorAsks)
{
    ScriptedReporter reporter{{4, 4}};
    Routine r;
    r.failures = 2;
    r.number = 3265;
    const TrapResult res = r.runUnder(ErrorTrap(QStringLiteral("ACTUALIZAR DATOS"), TrapStyle::Report, reporter.fn()));
    EXPECT_EQ(r.trace, (QStringList{"a", "b", "b", "b", "c"}));
    EXPECT_TRUE(res.completed);
    EXPECT_EQ(reporter.routines, (QStringList{"ACTUALIZAR DATOS", "ACTUALIZAR DATOS"}));
    EXPECT_EQ(reporter.numbers, (std::vector<std::int32_t>{3265, 3265}));

    ScriptedReporter giveUp{{4, 4, 3}};
    Routine stubborn;
    stubborn.failures = 100;
    stubborn.number = 91;
    const TrapResult left = stubborn.runUnder(ErrorTrap(QStringLiteral("r"), TrapStyle::Report, giveUp.fn()));
    EXPECT_EQ(stubborn.trace, (QStringList{"a", "b", "b", "b"}));
    EXPECT_TRUE(left.leftOnError);
    EXPECT_EQ(left.lastError->Source(), QStringLiteral("prueba"));
}

TEST(ErrorTrap, ReportWithoutReporterLeavesAsIfNothingWasShown)
{
    Routine r;
    r.failures = 1;
    r.number = 5;
    EXPECT_TRUE(r.runUnder(ErrorTrap(QStringLiteral("r"), TrapStyle::Report)).leftOnError);
    EXPECT_EQ(r.trace, (QStringList{"a", "b"}));
}

TEST(ErrorTrap, AStepCanLeaveTheRoutineNormally)
{
    for (TrapStyle style : {TrapStyle::SkipStep, TrapStyle::SkipInvalidCall, TrapStyle::Report, TrapStyle::None}) {
        QStringList trace;
        const TrapResult res = ErrorTrap(QStringLiteral("r"), style).run({
            [&] { trace << "a"; },
            [&] {
                trace << "b";
                return Flow::Exit;
            },
            [&] { trace << "c"; },
        });
        EXPECT_EQ(trace, (QStringList{"a", "b"}));
        EXPECT_FALSE(res.completed);
        EXPECT_FALSE(res.leftOnError);
        EXPECT_FALSE(res.lastError);
    }
}

TEST(ErrorTrap, StandardExceptionsBecomeNumberedErrors)
{
    struct Case {
        std::function<void()> raise;
        std::int32_t number;
    };
    const Case cases[] = {
        {[] { throw std::out_of_range("fuera"); }, vberr::Subscript},
        {[] { throw std::invalid_argument("arg"); }, vberr::InvalidCall},
        {[] { throw std::overflow_error("big"); }, vberr::Overflow},
        {[] { throw std::bad_alloc(); }, ErrorTrap::OutOfMemory},
        {[] { throw std::runtime_error("otra cosa"); }, ErrorTrap::InternalError},
    };
    for (const Case& c : cases) {
        ScriptedReporter reporter{{5}};
        const TrapResult res = ErrorTrap(QStringLiteral("CAMPO_VALIDA"), TrapStyle::Report, reporter.fn()).run({c.raise});
        ASSERT_TRUE(res.lastError);
        EXPECT_EQ(res.lastError->Number(), c.number);
        EXPECT_EQ(reporter.numbers, std::vector<std::int32_t>{c.number});
        EXPECT_EQ(res.lastError->Source(), QStringLiteral("CAMPO_VALIDA"));
        EXPECT_FALSE(res.lastError->Description().isEmpty());
    }
    // error 5 from an invalid argument is passed over by the session set-up style
    EXPECT_TRUE(ErrorTrap(QStringLiteral("r"), TrapStyle::SkipInvalidCall).run({[] { throw std::invalid_argument("x"); }}).completed);
}
