#pragma once
#include <sqlite3.h>

// Counts the transactions a SQLite connection commits while the object
// lives (the connection's commit hook, which it takes over meanwhile).
class CommitCounter {
 public:
  explicit CommitCounter(sqlite3* db) : db_(db) { sqlite3_commit_hook(db_, &CommitCounter::Count, this); }
  ~CommitCounter() { sqlite3_commit_hook(db_, nullptr, nullptr); }
  CommitCounter(const CommitCounter&) = delete;
  CommitCounter& operator=(const CommitCounter&) = delete;

  int Commits() const { return commits_; }

 private:
  static int Count(void* self) {
    ++static_cast<CommitCounter*>(self)->commits_;
    return 0;  // lets the commit go on
  }

  sqlite3* db_;
  int commits_ = 0;
};
