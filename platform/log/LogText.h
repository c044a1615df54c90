#pragma once
// Small pieces of the game's own log and console texts.

namespace vb {

// How a yes/no reads in the console lines ("AD SHOWN: True").
inline const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}

}  // namespace vb
