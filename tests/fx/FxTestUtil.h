#pragma once
// Shared pieces of the effect tests: a world stepped in frames of exactly 1/64 s (so durations given in
// frames are exact in float), and a probe effect that journals what the runner does with it.
#include <string>
#include <vector>

#include "fx/EffectProc.h"
#include "scene/World.h"

namespace vb::fxtest {

inline constexpr float kFrame = 1.0f / 64.0f;  // seconds

inline float Frames(float n) {
    return n * kFrame;
}

// Writes "A+" on start, "A" for each step and "A!" for the step in which it ends.
class Probe : public Effect {
public:
    Probe(std::string id, float fxTime, bool _next, std::string* journal,
          std::vector<float>* coeffs = nullptr)
        : Effect(fxTime, _next), m_id(std::move(id)), m_journal(journal), m_coeffs(coeffs) {}

protected:
    void onStart() override { Note(m_id + "+"); }
    void Update() override {
        if (m_coeffs) m_coeffs->push_back(GetCoeff());
        Note(IsEnd() ? m_id + "!" : m_id);
    }

private:
    void Note(const std::string& s) {
        if (!m_journal) return;
        if (!m_journal->empty()) *m_journal += ' ';
        *m_journal += s;
    }
    std::string m_id;
    std::string* m_journal;
    std::vector<float>* m_coeffs;
};

// A world with one object "o" carrying a runner.
struct FxScene {
    World world;
    SceneObject& obj = world.CreateObject("o");
    EffectProc& proc = EffectProc::GetProc(obj);

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Frame(kFrame);
    }
};

}  // namespace vb::fxtest
