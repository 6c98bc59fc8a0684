#include "rules/AbbrevLearner.h"

#include "rules/AbbrevList.h"

struct TAbbrevLearner::TState {
  TTextMode Mode;
};

TAbbrevLearner::TAbbrevLearner(TTextMode mode) : FState(std::make_unique<TState>(TState{mode})) {}
TAbbrevLearner::~TAbbrevLearner() = default;
TAbbrevLearner::TAbbrevLearner(TAbbrevLearner&&) noexcept = default;
TAbbrevLearner& TAbbrevLearner::operator=(TAbbrevLearner&&) noexcept = default;

void TAbbrevLearner::Add(std::string_view) {}

std::vector<TAbbrevCandidate> TAbbrevLearner::Candidates(const TAbbrevList*) const { return {}; }
