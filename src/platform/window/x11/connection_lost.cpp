// The presenter's end when the X connection breaks: said once, in words, to
// whoever started it.
#include <string>

#include "platform/window/x11/xcb_presenter.h"

namespace Platform::X11 {
namespace {

std::string ConnectionErrorWords(int code) {
  switch (code) {
    case XCB_CONN_ERROR:
      return "the server ended or the connection to it broke";
    case XCB_CONN_CLOSED_EXT_NOTSUPPORTED:
      return "the server lacks an extension the connection needs";
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
      return "there was not enough memory for the connection";
    case XCB_CONN_CLOSED_REQ_LEN_EXCEED:
      return "a request was longer than the server accepts";
    case XCB_CONN_CLOSED_FDPASSING_FAILED:
      return "passing a file descriptor to the server failed";
    default:
      return "the connection failed";
  }
}

}  // namespace

void XcbPresenter::ReportConnectionLost() {
  const int code = xcb_connection_has_error(connection_);
  // The release that ends a drag will never come.
  EndDrag();
  if (onLost_) {
    onLost_("the connection to the X display \"" + displayName_ + "\" is lost: " + ConnectionErrorWords(code) +
            " (xcb error " + std::to_string(code) + ")");
  }
}

}  // namespace Platform::X11
