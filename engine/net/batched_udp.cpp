#include "engine/net/batched_udp.h"

#include <enet/enet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

namespace engine {

namespace {

struct Batch {
  // Out: each queued datagram's bytes, its address and its header for sendmmsg.
  std::array<std::array<uint8_t, BatchedUdp::kMaxDatagram>, BatchedUdp::kBatch> outBytes{};
  std::array<sockaddr_in, BatchedUdp::kBatch> outTo{};
  std::array<iovec, BatchedUdp::kBatch> outVec{};
  std::array<mmsghdr, BatchedUdp::kBatch> outMsg{};
  size_t outCount = 0;
  // In: datagrams read ahead, taken one at a time from `inNext`.
  std::array<std::array<uint8_t, BatchedUdp::kMaxDatagram + 1>, BatchedUdp::kBatch> inBytes{};
  std::array<sockaddr_in, BatchedUdp::kBatch> inFrom{};
  std::array<iovec, BatchedUdp::kBatch> inVec{};
  std::array<mmsghdr, BatchedUdp::kBatch> inMsg{};
  size_t inCount = 0;
  size_t inNext = 0;
};

// The adopted sockets, each stored plus one (0: a free slot). A slot is written by the
// thread that adopts and releases its socket and read by every ENet call; its batch is
// used only by that thread.
std::atomic<int> adopted[BatchedUdp::kMaxSockets] = {};
std::unique_ptr<Batch> batches[BatchedUdp::kMaxSockets];
// Taken to adopt and release, so that two threads never claim one slot.
std::mutex tableMutex;

struct Totals {
  std::atomic<uint64_t> datagramsSent{0};
  std::atomic<uint64_t> sendCalls{0};
  std::atomic<uint64_t> datagramsReceived{0};
  std::atomic<uint64_t> receiveCalls{0};
  std::atomic<uint64_t> sendsDropped{0};
};
Totals totals;

int SlotOf(int socket) {
  if (socket < 0) return -1;
  for (size_t i = 0; i < BatchedUdp::kMaxSockets; ++i) {
    if (adopted[i].load(std::memory_order_acquire) == socket + 1) return static_cast<int>(i);
  }
  return -1;
}

Batch* Find(int socket) {
  const int slot = SlotOf(socket);
  return slot < 0 ? nullptr : batches[slot].get();
}

void SendQueued(int socket, Batch& b) {
  size_t at = 0;
  while (at < b.outCount) {
    const int sent = sendmmsg(socket, &b.outMsg[at], static_cast<unsigned>(b.outCount - at), MSG_NOSIGNAL);
    totals.sendCalls.fetch_add(1, std::memory_order_relaxed);
    if (sent < 0) {
      if (errno == EINTR) continue;
      // A full buffer or an unreachable address: that datagram is lost, the rest go.
      totals.sendsDropped.fetch_add(1, std::memory_order_relaxed);
      ++at;
      continue;
    }
    at += static_cast<size_t>(sent);
    totals.datagramsSent.fetch_add(static_cast<uint64_t>(sent), std::memory_order_relaxed);
  }
  b.outCount = 0;
}

/// Reads a batch ahead; false when nothing waits (or the socket failed).
bool Fill(int socket, Batch& b) {
  for (size_t i = 0; i < BatchedUdp::kBatch; ++i) {
    b.inVec[i] = {b.inBytes[i].data(), b.inBytes[i].size()};
    b.inMsg[i] = {};
    b.inMsg[i].msg_hdr.msg_name = &b.inFrom[i];
    b.inMsg[i].msg_hdr.msg_namelen = sizeof b.inFrom[i];
    b.inMsg[i].msg_hdr.msg_iov = &b.inVec[i];
    b.inMsg[i].msg_hdr.msg_iovlen = 1;
  }
  const int got = recvmmsg(socket, b.inMsg.data(), static_cast<unsigned>(BatchedUdp::kBatch), MSG_DONTWAIT, nullptr);
  totals.receiveCalls.fetch_add(1, std::memory_order_relaxed);
  b.inNext = 0;
  b.inCount = got > 0 ? static_cast<size_t>(got) : 0;
  totals.datagramsReceived.fetch_add(b.inCount, std::memory_order_relaxed);
  return b.inCount > 0;
}

size_t TotalLength(const ENetBuffer* buffers, size_t count) {
  size_t total = 0;
  for (size_t i = 0; i < count; ++i) total += buffers[i].dataLength;
  return total;
}

}  // namespace

bool BatchedUdp::Adopt(int socket) {
  if (socket < 0) return false;
  std::lock_guard<std::mutex> lock(tableMutex);
  if (SlotOf(socket) >= 0) return true;
  for (size_t i = 0; i < kMaxSockets; ++i) {
    if (adopted[i].load(std::memory_order_acquire) != 0) continue;
    if (!batches[i]) batches[i] = std::make_unique<Batch>();
    batches[i]->outCount = 0;
    batches[i]->inCount = 0;
    batches[i]->inNext = 0;
    adopted[i].store(socket + 1, std::memory_order_release);
    return true;
  }
  return false;
}

void BatchedUdp::Release(int socket) {
  std::lock_guard<std::mutex> lock(tableMutex);
  const int slot = SlotOf(socket);
  if (slot < 0) return;
  SendQueued(socket, *batches[slot]);
  adopted[slot].store(0, std::memory_order_release);
}

void BatchedUdp::Flush(int socket) {
  if (Batch* b = Find(socket); b != nullptr && b->outCount > 0) engine::SendQueued(socket, *b);
}

size_t BatchedUdp::Pending(int socket) {
  const Batch* b = Find(socket);
  return b == nullptr ? 0 : b->inCount - b->inNext;
}

BatchedUdp::Counters BatchedUdp::counters() {
  Counters c;
  c.datagramsSent = totals.datagramsSent.load(std::memory_order_relaxed);
  c.sendCalls = totals.sendCalls.load(std::memory_order_relaxed);
  c.datagramsReceived = totals.datagramsReceived.load(std::memory_order_relaxed);
  c.receiveCalls = totals.receiveCalls.load(std::memory_order_relaxed);
  c.sendsDropped = totals.sendsDropped.load(std::memory_order_relaxed);
  return c;
}

}  // namespace engine

// ENet's socket calls. ENet reaches them through the dynamic linker, so the program's
// own take the place of the library's; sockets not adopted behave as the library's do.
extern "C" {

int enet_socket_send(ENetSocket socket, const ENetAddress* address, const ENetBuffer* buffers, size_t bufferCount) {
  sockaddr_in to{};
  if (address != nullptr) {
    to.sin_family = AF_INET;
    to.sin_port = ENET_HOST_TO_NET_16(address->port);
    to.sin_addr.s_addr = address->host;
  }
  engine::Batch* b = engine::Find(socket);
  const size_t length = engine::TotalLength(buffers, bufferCount);
  if (b == nullptr || address == nullptr || length > engine::BatchedUdp::kMaxDatagram) {
    if (b != nullptr) engine::SendQueued(socket, *b);  // keeps this socket's datagrams in order
    msghdr header{};
    if (address != nullptr) {
      header.msg_name = &to;
      header.msg_namelen = sizeof to;
    }
    header.msg_iov = reinterpret_cast<iovec*>(const_cast<ENetBuffer*>(buffers));
    header.msg_iovlen = bufferCount;
    const ssize_t sent = sendmsg(socket, &header, MSG_NOSIGNAL);
    if (sent < 0) return errno == EWOULDBLOCK ? 0 : -1;
    return static_cast<int>(sent);
  }
  // ENet frees what it sent once this returns: the bytes are copied into the batch.
  const size_t slot = b->outCount;
  uint8_t* out = b->outBytes[slot].data();
  for (size_t i = 0; i < bufferCount; ++i) {
    if (buffers[i].dataLength == 0) continue;
    std::memcpy(out, buffers[i].data, buffers[i].dataLength);
    out += buffers[i].dataLength;
  }
  b->outTo[slot] = to;
  b->outVec[slot] = {b->outBytes[slot].data(), length};
  mmsghdr& m = b->outMsg[slot];
  m = {};
  m.msg_hdr.msg_name = &b->outTo[slot];
  m.msg_hdr.msg_namelen = sizeof b->outTo[slot];
  m.msg_hdr.msg_iov = &b->outVec[slot];
  m.msg_hdr.msg_iovlen = 1;
  if (++b->outCount == engine::BatchedUdp::kBatch) engine::SendQueued(socket, *b);
  return static_cast<int>(length);
}

int enet_socket_receive(ENetSocket socket, ENetAddress* address, ENetBuffer* buffers, size_t bufferCount) {
  engine::Batch* b = engine::Find(socket);
  if (b == nullptr) {
    sockaddr_in from{};
    msghdr header{};
    if (address != nullptr) {
      header.msg_name = &from;
      header.msg_namelen = sizeof from;
    }
    header.msg_iov = reinterpret_cast<iovec*>(buffers);
    header.msg_iovlen = bufferCount;
    const ssize_t got = recvmsg(socket, &header, MSG_NOSIGNAL);
    if (got < 0) return errno == EWOULDBLOCK ? 0 : -1;
    if ((header.msg_flags & MSG_TRUNC) != 0) return -1;
    if (address != nullptr) {
      address->host = from.sin_addr.s_addr;
      address->port = ENET_NET_TO_HOST_16(from.sin_port);
    }
    return static_cast<int>(got);
  }
  for (;;) {
    if (b->inNext == b->inCount && !engine::Fill(socket, *b)) return 0;
    const size_t i = b->inNext++;
    const size_t length = b->inMsg[i].msg_len;
    // Cut short by the buffer (the kernel flags it, or it filled the spare byte): ENet
    // refuses such a datagram, and so does this.
    const bool truncated = (b->inMsg[i].msg_hdr.msg_flags & MSG_TRUNC) != 0 || length > engine::BatchedUdp::kMaxDatagram;
    if (truncated || length > engine::TotalLength(buffers, bufferCount)) continue;
    if (address != nullptr) {
      address->host = b->inFrom[i].sin_addr.s_addr;
      address->port = ENET_NET_TO_HOST_16(b->inFrom[i].sin_port);
    }
    const uint8_t* in = b->inBytes[i].data();
    size_t left = length;
    for (size_t k = 0; k < bufferCount && left > 0; ++k) {
      const size_t part = std::min(left, buffers[k].dataLength);
      std::memcpy(buffers[k].data, in, part);
      in += part;
      left -= part;
    }
    return static_cast<int>(length);
  }
}

int enet_socket_wait(ENetSocket socket, enet_uint32* condition, enet_uint32 timeout) {
  engine::Batch* b = engine::Find(socket);
  if (b != nullptr) {
    // Nothing is held back while the socket waits, and what was read ahead is ready.
    engine::SendQueued(socket, *b);
    if ((*condition & ENET_SOCKET_WAIT_RECEIVE) != 0 && b->inNext < b->inCount) {
      *condition = ENET_SOCKET_WAIT_RECEIVE;
      return 0;
    }
  }
  pollfd poller{};
  poller.fd = socket;
  if ((*condition & ENET_SOCKET_WAIT_SEND) != 0) poller.events |= POLLOUT;
  if ((*condition & ENET_SOCKET_WAIT_RECEIVE) != 0) poller.events |= POLLIN;
  const int count = poll(&poller, 1, static_cast<int>(timeout));
  if (count < 0) {
    if (errno == EINTR && (*condition & ENET_SOCKET_WAIT_INTERRUPT) != 0) {
      *condition = ENET_SOCKET_WAIT_INTERRUPT;
      return 0;
    }
    return -1;
  }
  *condition = ENET_SOCKET_WAIT_NONE;
  if (count == 0) return 0;
  if ((poller.revents & POLLOUT) != 0) *condition |= ENET_SOCKET_WAIT_SEND;
  if ((poller.revents & POLLIN) != 0) *condition |= ENET_SOCKET_WAIT_RECEIVE;
  return 0;
}

}  // extern "C"
