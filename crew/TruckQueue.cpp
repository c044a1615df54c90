/*
 * Each file is a vector in which a worker's index is its slot, so erasing one moves everybody
 * behind it up a place. Asking for a place also joins the line, so a worker that has left is
 * appended again the next time it asks.
 */
#include "crew/TruckQueue.h"

#include <algorithm>

#include "crew/Worker.h"

namespace vb {

TruckQueue::Place TruckQueue::PlaceOf(Worker& worker) {
    for (int f = 0; f < kFiles; ++f) {
        const std::vector<Ref<Worker>>& file = m_files[static_cast<size_t>(f)];
        const auto it = std::find(file.begin(), file.end(), &worker);
        if (it != file.end()) return {f, static_cast<int>(it - file.begin())};
    }
    // On a tie min_element returns the first, file 0; with sizes 2 and 1 the worker joins file 1
    // at slot 1.
    const auto shortest = std::min_element(m_files.begin(), m_files.end(),
                                           [](const auto& a, const auto& b) { return a.size() < b.size(); });
    shortest->emplace_back(&worker);
    return {static_cast<int>(shortest - m_files.begin()), static_cast<int>(shortest->size()) - 1};
}

void TruckQueue::Leave(const Worker& worker) {
    // Workers are never destroyed, but a line must not keep a place for one that was.
    for (std::vector<Ref<Worker>>& file : m_files)
        std::erase_if(file, [&](const Ref<Worker>& w) { return !w || w == &worker; });
}

int TruckQueue::Size() const {
    int n = 0;
    for (const std::vector<Ref<Worker>>& file : m_files) n += static_cast<int>(file.size());
    return n;
}

}  // namespace vb
