#pragma once
// Batched socket calls under ENet for the room server's sockets: what ENet sends is
// copied into a batch that leaves in one sendmmsg, and what it reads comes from one
// recvmmsg of many datagrams, so that the kernel is entered once a batch, not once a
// datagram. ENet's framing is untouched: the bytes on the wire are the same.
//
// This file supplies ENet's socket calls for the whole program. A socket that was not
// adopted is served as ENet serves it, one system call a datagram.

#include <cstddef>
#include <cstdint>

namespace engine {

class BatchedUdp {
 public:
  /// Datagrams a batch holds, and the largest datagram kept (ENet's largest).
  static constexpr size_t kBatch = 64;
  static constexpr size_t kMaxDatagram = 4096;
  /// Sockets that can be adopted at once.
  static constexpr size_t kMaxSockets = 16;

  /// Batches the socket's sends and receives from now on; false when the table is full
  /// (the socket then works as before).
  static bool Adopt(int socket);
  /// Sends what is queued and stops batching the socket (before it is closed). Input
  /// read ahead and not yet taken is dropped, as a closed socket would drop it.
  static void Release(int socket);
  /// Sends what the socket has queued (nothing for a socket not adopted).
  static void Flush(int socket);
  /// Datagrams read ahead for the socket and not yet taken by ENet.
  static size_t Pending(int socket);

  /// What the adopted sockets have done since the program started.
  struct Counters {
    uint64_t datagramsSent = 0;
    uint64_t sendCalls = 0;
    uint64_t datagramsReceived = 0;
    uint64_t receiveCalls = 0;
    /// Datagrams the kernel did not take (a full send buffer): lost, as on the network.
    uint64_t sendsDropped = 0;
  };
  static Counters counters();
};

}  // namespace engine
