#pragma once

#include "objects/Alphabet.hpp"

#include <functional>
#include <string>

namespace objects {

// A sprite-font text that shows its letters one at a time, with a sound per letter, and says
// when the whole text is out. A new text starts hidden.
class TypedAlphabet : public Alphabet {
  public:
    TypedAlphabet(double x, double y, const std::string& text = "", double delay = 0.05, bool bold = false);

    std::function<void()> onFinish;
    bool finishedText = false;
    double delay = 0.05;
    std::string sound = "dialogue"; // empty: silent
    double volume = 1;
    int _curLetter = -1;
    double _timeToUpdate = 0;

    std::string set_text(const std::string& newText) override;
    void showCharacterUpTo(int upTo);
    void resetDialogue();
    void finishText();
    void update(float elapsed) override;

  private:
    void playSound() const;
    void finish();
};

} // namespace objects
