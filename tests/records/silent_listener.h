// A TCP listener on 127.0.0.1 that takes connections and never answers: a server that accepts
// and then hangs, or a firewall that lets the handshake through and drops the rest.
#pragma once

namespace station::testing {

class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  // Its port; 0 when no socket could be made.
  int Port() const { return port_; }

 private:
  int socket_ = -1;
  int port_ = 0;
};

}  // namespace station::testing
