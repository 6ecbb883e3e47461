#include "HTMLViewer.h"

#include "plat/HtmlPane.h"
#include "plat/MessageLoop.h"
#include "plat/Window.h"

std::string HTMLViewer::startAddress = "http://www.zorvetta.example/mobile/";

HTMLViewer* HTMLViewer::process = nullptr;

HTMLViewer* HTMLViewer::get()
{
    return process;
}

void HTMLViewer::cleanup()
{
    delete process;
    process = nullptr;
}

HTMLViewer::HTMLViewer(plat::HINSTANCE instance, plat::HWND parent)
{
    init(instance, parent);
}

HTMLViewer::~HTMLViewer()
{
    if (hWnd)
        plat::destroyWindow(hWnd);
}

bool HTMLViewer::init(plat::HINSTANCE instance, plat::HWND parent)
{
    if (!plat::HtmlPane::initialize(instance))
        return false;
    hWnd = plat::createWindow(plat::WS_EX_TOPMOST, plat::HTML_PANE_CLASS, "",
                              plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_BORDER, 0, 0, 0, 0, parent, instance);
    if (!hWnd)
        return false;
    plat::showWindow(hWnd, plat::SW_HIDE);
    return true;
}

void HTMLViewer::show(int showWidth, int showHeight)
{
    if (!hWnd)
        return;
    plat::moveWindow(hWnd, 0, 0, showWidth, showHeight, true);
    plat::sendMessage(hWnd, plat::DTM_NAVIGATE, 0, reinterpret_cast<plat::LPARAM>(startAddress.c_str()));
    plat::HtmlPane::show(hWnd);
    plat::setFocus(hWnd);
}

void HTMLViewer::hide()
{
    if (!hWnd)
        return;
    plat::HtmlPane::hide(hWnd);
}
