#include "console/platform/print_connection.hpp"

#include <cups/cups.h>
#include <sys/socket.h>

namespace taviro {

PrintConnection::PrintConnection()
    : http_(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(),
                         /*blocking=*/1, print_service_connect_milliseconds, nullptr)) {
  if (http_) httpSetTimeout(http_, print_service_timeout_seconds, &PrintConnection::give_up, this);
}

PrintConnection::~PrintConnection() { httpClose(http_); }

// The client library asks this once a request has waited the timeout; 0 ends the wait, and
// the request fails as an error of the connection. A library call may send further requests
// after a failed one; a server that has not answered once is not waited for again.
int PrintConnection::give_up(http_t* http, void* connection) {
  static_cast<PrintConnection*>(connection)->gave_up_ = true;
  httpSetTimeout(http, no_more_waiting_seconds, &PrintConnection::give_up, connection);
  return 0;
}

}  // namespace taviro
