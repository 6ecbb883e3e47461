#pragma once

#include "Control.h"

// A control that shows a web page in the process-wide HTML viewer at the control's size. It draws
// nothing through the render loop: the viewer's window paints itself.
class HTMLView : public Control {
public:
    // Makes the process-wide viewer for the program's instance and main window when there is none.
    HTMLView();

    void show();
    void hide();
    // Hides when shown, else shows.
    void toggle();
    bool isShown() const { return fShown; }

private:
    bool fShown = false;
};
