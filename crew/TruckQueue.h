#pragma once
// The workers waiting at the truck for their box, in two files, one at each end: whoever comes back
// joins the end of the shorter one, the one at the front of a file takes its box when it touches the
// truck and leaves, and the others of that file move up one place. One file would hand out boxes more
// slowly than a big crew brings them back from a site close by.
#include <array>
#include <vector>

#include "scene/Ref.h"

namespace vb {

class Worker;

class TruckQueue {
public:
    static constexpr int kFiles = 2;

    struct Place {
        int file = 0;  // 0 at the tail, 1 at the cab
        int slot = 0;  // 0 at the front
        friend bool operator==(const Place&, const Place&) = default;
    };

    // The worker's place; a worker not in the line joins the end of the shorter file (the first of two
    // as long).
    Place PlaceOf(Worker& worker);
    // The worker is out of the line (no matter whether it was in it).
    void Leave(const Worker& worker);
    // Workers waiting, in both files.
    int Size() const;

private:
    std::array<std::vector<Ref<Worker>>, kFiles> m_files;  // front first
};

}  // namespace vb
