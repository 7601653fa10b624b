#pragma once
// One TCP connection to a server on 127.0.0.1, driven byte by byte: for the clients an HTTP
// library will not imitate (a head that trickles in, a body that never comes).

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv::test {

class RawConnection {
public:
    explicit RawConnection(std::uint16_t port);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return fd_ >= 0; }
    bool send(std::string_view bytes);
    // Everything the server sends until it closes the connection; none when it has not closed
    // it within `guard` (a bound against hanging, not a measurement).
    std::optional<std::string> read_to_close(std::chrono::seconds guard = std::chrono::seconds(30));
    // Connected, with nothing to read: the server has neither answered nor hung up.
    bool waiting() const;

private:
    int fd_ = -1;
};

} // namespace orv::test
