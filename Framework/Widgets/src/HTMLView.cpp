#include "HTMLView.h"

#include "HTMLViewer.h"
#include "Utils.h"

HTMLView::HTMLView()
{
    type = CONTROL_HTML_VIEW;
    if (!HTMLViewer::process)
        HTMLViewer::process = new HTMLViewer(Utils::instance, Utils::mainWnd);
}

void HTMLView::show()
{
    if (HTMLViewer* viewer = HTMLViewer::get())
        viewer->show(width, height);
}

void HTMLView::hide()
{
    if (HTMLViewer* viewer = HTMLViewer::get())
        viewer->hide();
}

void HTMLView::toggle()
{
    if (fShown)
        hide();
    else
        show();
    fShown = !fShown;
}
