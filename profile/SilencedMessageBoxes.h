#pragma once

#include <string>
#include <utility>

#include "platform/MessageBox.h"

// The reader's message boxes belong to Load; a merge, a reload or a save that
// reads the file tells its caller through its result instead. While alive,
// every box is answered without being shown.
class SilencedMessageBoxes {
  public:
    SilencedMessageBoxes()
        : m_previous(AfxSetMessageBoxHandler(
              [](const std::string&, const std::string&, unsigned) { return IDOK; })) {}
    ~SilencedMessageBoxes() { AfxSetMessageBoxHandler(std::move(m_previous)); }
    SilencedMessageBoxes(const SilencedMessageBoxes&) = delete;
    SilencedMessageBoxes& operator=(const SilencedMessageBoxes&) = delete;

  private:
    MessageBoxHandler m_previous;
};
