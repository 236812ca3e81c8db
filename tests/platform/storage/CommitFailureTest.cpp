/*
 * Takes an open store through a good commit, a spell of failing commits and a recovery, then
 * reopens it to see what reached the disk. Each Failure supplies one way to make commits fail, and
 * failAndRecover runs the same script for each of them. The script runs in a child process, which
 * passes its findings back through stderr and its exit code.
 */
#include "StoreTestSupport.h"

#include "platform/storage/Stores.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace steppe::test {
namespace {

// What makes the commits fail for a while. Root ignores file modes, so a read-only file cannot stand in.
class Failure {
public:
    virtual ~Failure() = default;
    // Called when the store is already open and has committed once, so it has to break later
    // writes, not the opening. Whatever it does, end must undo completely.
    virtual void start(const std::filesystem::path& dir) = 0;
    virtual void end() = 0;
};

class LockedByAnotherWriter : public Failure {
public:
    void start(const std::filesystem::path& dir) override {
        sqlite3_open((dir / "steppe.db").c_str(), &other_);
        // IMMEDIATE takes the write lock at once. A plain BEGIN would wait for a first write and
        // block nobody.
        sqlite3_exec(other_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    void end() override {
        sqlite3_exec(other_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other_);
    }

private:
    sqlite3* other_ = nullptr;
};

// A file size limit fails the write-ahead log's growth just as a full disk does.
class DiskFull : public Failure {
public:
    void start(const std::filesystem::path&) override {
        // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it
        // lets the write fail with an error the store can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &before_);
        rlimit tight = before_;
        // Only the soft limit is lowered. The hard limit stays, so end may raise the soft one
        // again without privileges.
        tight.rlim_cur = 1;
        setrlimit(RLIMIT_FSIZE, &tight);
    }
    void end() override { setrlimit(RLIMIT_FSIZE, &before_); }

private:
    rlimit before_{};
};

// Runs in a child process (the file size limit must not reach the test runner); returns what went wrong.
std::string failAndRecover(Failure& failure, const std::filesystem::path& dir) {
    std::string problems;
    // Problems are gathered, not asserted, because the child's test results do not reach the
    // parent. Carrying on after a failed check also makes sure that failure.end() runs.
    const auto check = [&](bool good, const char* what) {
        if (!good) problems += std::string(what) + "\n";
    };
    RecordingObserver observer;
    {
        Stores stores(dir, &observer);
        stores.plain().setInt("CurrentHeal", 1);
        check(stores.commitFrame(), "the first commit failed");
        failure.start(dir);
        // From here the log covers the failing spell alone: two failed frame commits and one
        // failed save must add up to a single error line.
        observer.clear();

        stores.plain().setInt("CurrentHeal", 2);
        stores.guarded().setInt("CurrentMoney", 5);
        check(!stores.commitFrame(), "a commit succeeded while failing");
        check(!stores.plain().save(), "a save succeeded while failing");
        // Overwrites the 2 that never reached the disk, so the recovered commit must store 3,
        // together with the 5 from the earlier attempt.
        stores.plain().setInt("CurrentHeal", 3);
        check(!stores.commitFrame(), "the retry succeeded while failing");
        check(observer.errors.size() == 1, "not exactly one error line for the failing commits");
        check(std::count(observer.events.begin(), observer.events.end(), "plain save") == 0,
              "a failed save was reported as saved");
        check(stores.plain().getInt("CurrentHeal") == 3, "reads lost a pending write");
        check(stores.pending(), "the changes were dropped");

        failure.end();
        check(stores.commitFrame(), "the retry after recovery failed");
        check(!stores.pending(), "changes still pending after a good commit");
        check(stores.plain().save() && observer.events.back() == "plain save",
              "a good save was not reported");
        check(observer.errors.size() == 1, "an error line after recovery");
    }
    // The first Stores is closed by now, so these values can come only from the files.
    Stores reopened(dir);
    check(reopened.plain().getInt("CurrentHeal") == 3, "the last plain write was not saved");
    check(reopened.guarded().getInt("CurrentMoney") == 5, "the guarded write was not saved");
    return problems;
}

struct FailureCase {
    const char* name;
    // A factory, so that the Failure is created inside the child that uses it.
    std::function<std::unique_ptr<Failure>()> make;
};

class FailingCommit : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailingCommit, ReportsOnceKeepsTheChangesAndRetries) {
    DataDir dir;
    // The pattern demands an empty stderr, so a problem shows up in the failure message as well as
    // in the exit code. The folder belongs to the parent, as _Exit runs no destructors in the
    // child.
    EXPECT_EXIT(
        {
            const auto failure = GetParam().make();
            const std::string problems = failAndRecover(*failure, dir.path());
            std::fputs(problems.c_str(), stderr);
            std::_Exit(problems.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^$");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailingCommit,
    ::testing::Values(FailureCase{"LockedByAnotherWriter",
                                  [] { return std::make_unique<LockedByAnotherWriter>(); }},
                      FailureCase{"DiskFull", [] { return std::make_unique<DiskFull>(); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace steppe::test
