// MD5 throughput on 16 KiB buffers, ours against OpenSSL's EVP digest.
#include "session/MD5.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <vector>

namespace {

// Hashes the same fixed 16 KiB buffer with the MD5 class and with OpenSSL, and reports both as
// bytes per second. Each iteration covers a full digest from start to finish.
constexpr std::size_t kBufferSize = 16 * 1024;

std::vector<unsigned char> makeBuffer()
{
    std::vector<unsigned char> buffer(kBufferSize);
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        // The cast keeps the low byte, so index 2 gives 269 - 256 = 13. The pattern repeats every
        // 256 bytes.
        buffer[i] = static_cast<unsigned char>(i * 131 + 7);
    }
    return buffer;
}

void BM_Md5Ours(benchmark::State& state)
{
    const auto buffer = makeBuffer();
    for (auto _ : state) {
        // Each digest starts from a new object, as finalize ends the previous one.
        MD5 md5;
        md5.update(buffer.data(), buffer.size());
        md5.finalize();
        benchmark::DoNotOptimize(md5.raw_digest());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
}

void BM_Md5OpenSslEvp(benchmark::State& state)
{
    const auto buffer = makeBuffer();
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state) {
        // Initialising again lets one context serve all iterations, so its allocation is not
        // timed.
        EVP_DigestInit_ex(context, EVP_md5(), nullptr);
        EVP_DigestUpdate(context, buffer.data(), buffer.size());
        EVP_DigestFinal_ex(context, digest, &length);
        benchmark::DoNotOptimize(digest);
    }
    EVP_MD_CTX_free(context);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
}

} // namespace

BENCHMARK(BM_Md5OpenSslEvp);
BENCHMARK(BM_Md5Ours);
