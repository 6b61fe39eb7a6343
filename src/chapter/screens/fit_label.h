// FitLabel: a label of the late-chapter screens that holds text already wrapped to its box
// and clips what it draws to that box. It lets the pointer pass.
#pragma once

#include "engine/widgets/label.h"

namespace qm {

class FitLabel : public Label {
public:
    explicit FitLabel(std::string text = {});

    void draw(Canvas& canvas) override;
};

} // namespace qm
