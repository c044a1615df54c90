#include "ui/UIProc.h"

#include "services/OutTo.h"

namespace vb {

void UIProc::DebugOut(const std::string& text) {
    OutTo::Out(text);
}

void UIProc::ShowGameOver(bool /*canContinue*/, int /*scores*/) {
    ++m_gameOvers;
}

void UIProc::ShowWin(int level) {
    ++m_wins;
    m_lastWinLevel = level;
}

}  // namespace vb
