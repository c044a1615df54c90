/*
 * Installs a time check as the store's commit gate for this object's lifetime, so frequent due
 * saves collapse into one per interval.
 */
#include "prefs/SavePacing.h"

#include "prefs/PrefStore.h"

namespace vb {

SavePacing::SavePacing(PrefStore& store, double interval)
    : m_store(store),
      m_interval(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval))),
      m_lastCommit(Clock::now()) {
    m_store.SetCommitGate([this] { return Due(); });
}

SavePacing::~SavePacing() {
    // The gate captures `this`, so it must be gone before the object is.
    m_store.SetCommitGate(nullptr);
    m_store.Save(PrefStore::When::Now);
}

bool SavePacing::Due() {
    const Clock::time_point now = Clock::now();
    if (now - m_lastCommit < m_interval) return false;
    m_lastCommit = now;
    ++m_commits;
    return true;
}

void SavePacing::Tick() {
    if (m_store.HasUnsavedChanges()) m_store.Save();
}

}  // namespace vb
