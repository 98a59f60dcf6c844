#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <deque>
#include <string>

namespace server {

// Bytes received on a connection and not yet read by the request processing, in the blocks they
// came in: a block is released as soon as it has been read, so a large body held here and copied
// out by the reader is never held twice over. One thread at a time.
class ByteQueue {
public:
    void append(const char* data, std::size_t size)
    {
        if (size == 0)
            return;
        m_blocks.emplace_back(data, size);
        m_size += size;
    }
    void append(std::string block)
    {
        m_size += block.size();
        if (!block.empty())
            m_blocks.push_back(std::move(block));
    }

    // Moves all of `other` to the end of this queue.
    void append(ByteQueue&& other)
    {
        if (other.m_offset > 0 && !other.m_blocks.empty()) {
            other.m_blocks.front().erase(0, other.m_offset);
            other.m_offset = 0;
        }
        for (std::string& block : other.m_blocks)
            append(std::move(block));
        other.m_blocks.clear();
        other.m_size = 0;
    }

    // Copies up to `size` bytes out and drops them from the queue; how many were copied.
    std::size_t take(char* out, std::size_t size)
    {
        std::size_t done = 0;
        while (done < size && !m_blocks.empty()) {
            const std::string& front = m_blocks.front();
            const std::size_t n = std::min(size - done, front.size() - m_offset);
            std::memcpy(out + done, front.data() + m_offset, n);
            done += n;
            m_offset += n;
            if (m_offset == front.size()) {
                m_blocks.pop_front();
                m_offset = 0;
            }
        }
        m_size -= done;
        return done;
    }

    std::string takeAll()
    {
        std::string all(m_size, '\0');
        take(all.data(), all.size());
        return all;
    }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

private:
    std::deque<std::string> m_blocks;
    std::size_t m_offset = 0; // read already of the front block
    std::size_t m_size = 0;
};

} // namespace server
