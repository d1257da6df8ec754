/*
 * Builds a core file laid out as ELF header, program headers, one note segment and page-aligned
 * memory. WriteCoreDump gathers the maps, process facts and notes first, because their sizes fix
 * the offset of everything behind them. It then writes the headers and copies memory from
 * /proc/PID/mem to the offsets they already name. The process must stay stopped throughout, since
 * maps, registers and memory are read at different moments. A failure returns false with a message
 * and may leave a partly written file.
 */
#include "crash/CoreDumpWriter.h"

#include "crash/MemoryMaps.h"
#include "crash/TextFiles.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/procfs.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace {

#if defined(__x86_64__)
constexpr Elf64_Half kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr Elf64_Half kMachine = EM_AARCH64;
#else
#error "core files are written for x86-64 and AArch64"
#endif

// Closes the descriptor on every return path; a negative value from a failed open is kept for the
// caller to test and is not closed.
struct Descriptor
{
    explicit Descriptor(int value) : fd(value) {}
    ~Descriptor()
    {
        if (fd >= 0) {
            close(fd);
        }
    }
    int fd;
};

// Collects ELF notes back to back in one buffer: a header, the owner name, then the payload, each
// padded to four bytes.
class CNotes
{
public:
    // Copies the raw bytes of the value, so T must be the plain structure that readers expect for
    // this note type.
    template <typename T> void Add(Elf64_Word type, const T& value) { AddBytes(type, &value, sizeof value); }

    void AddBytes(Elf64_Word type, const void* data, std::size_t size)
    {
        static constexpr char kName[] = "CORE";
        // The header holds unpadded sizes: the name counts 5 bytes with its null, though it takes
        // 8 in the buffer.
        const Elf64_Nhdr header{sizeof kName, static_cast<Elf64_Word>(size), type};
        Append(&header, sizeof header);
        Append(kName, sizeof kName);
        Append(data, size);
    }

    const std::string& Bytes() const { return m_bytes; }

private:
    void Append(const void* data, std::size_t size)
    {
        m_bytes.append(static_cast<const char*>(data), size);
        // After the first header and name the buffer has 12 + 5 = 17 bytes, so 3 zeros follow; at
        // 20 bytes the outer modulo turns 4 into 0.
        m_bytes.append((4 - m_bytes.size() % 4) % 4, '\0');
    }

    std::string m_bytes;
};

// Fields stay zero or empty when /proc cannot be read; the dump is still written without them.
struct ProcessFacts
{
    pid_t parent = 0;
    pid_t group = 0;
    pid_t session = 0;
    std::string name;
    std::string arguments;
    uid_t uid = 0;
    gid_t gid = 0;
};

ProcessFacts ReadProcessFacts(pid_t pid)
{
    ProcessFacts facts;
    const std::string base = "/proc/" + std::to_string(pid);
    // "pid (name) state ppid pgrp session ..."; the name may hold spaces and brackets.
    const std::string line = ReadWholeTextFile(base + "/stat");
    const auto open = line.find('(');
    // Searching from the end finds the true closing bracket: "42 (a) b) S 1" gives the name "a)
    // b".
    const auto close = line.rfind(')');
    if (open != std::string::npos && close != std::string::npos && close > open) {
        facts.name = line.substr(open + 1, close - open - 1);
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        rest >> state >> facts.parent >> facts.group >> facts.session;
    }
    facts.arguments = ReadWholeTextFile(base + "/cmdline");
    // The arguments are separated by nulls, and the later strncpy would stop after the first one
    // if they stayed.
    std::replace(facts.arguments.begin(), facts.arguments.end(), '\0', ' ');
    struct stat owner
    {
    };
    // The owner of the /proc directory is normally the effective user and group of the process.
    if (stat(base.c_str(), &owner) == 0) {
        facts.uid = owner.st_uid;
        facts.gid = owner.st_gid;
    }
    return facts;
}

void AddThreadNotes(CNotes& notes, pid_t tid, const ProcessFacts& facts, int signal)
{
    elf_prstatus status{};
    status.pr_info.si_signo = signal;
    status.pr_cursig = static_cast<short>(signal);
    status.pr_pid = tid;
    status.pr_ppid = facts.parent;
    status.pr_pgrp = facts.group;
    status.pr_sid = facts.session;
    // PTRACE_GETREGSET takes the buffer and its size through an iovec, and works only while the
    // calling thread traces tid and tid is stopped.
    iovec registers{&status.pr_reg, sizeof status.pr_reg};
    ptrace(PTRACE_GETREGSET, tid, reinterpret_cast<void*>(NT_PRSTATUS), &registers);
    elf_fpregset_t floating{};
    iovec floatingVector{&floating, sizeof floating};
    status.pr_fpvalid =
        ptrace(PTRACE_GETREGSET, tid, reinterpret_cast<void*>(NT_PRFPREG), &floatingVector) == 0;
    // Readers assign a floating-point note to the thread status before it, so this order must
    // hold. The note is left out when those registers could not be read.
    notes.Add(NT_PRSTATUS, status);
    if (status.pr_fpvalid) {
        notes.Add(NT_PRFPREG, floating);
    }
}

void AddProcessNotes(CNotes& notes, pid_t pid, const ProcessFacts& facts, const CrashInfo& info,
                     const std::vector<MemoryRegion>& regions)
{
    elf_prpsinfo process{};
    process.pr_sname = 'R';
    process.pr_uid = facts.uid;
    process.pr_gid = facts.gid;
    process.pr_pid = pid;
    process.pr_ppid = facts.parent;
    process.pr_pgrp = facts.group;
    process.pr_sid = facts.session;
    // Copying one byte less than the zeroed field holds cuts long names but keeps the final null.
    std::strncpy(process.pr_fname, facts.name.c_str(), sizeof process.pr_fname - 1);
    std::strncpy(process.pr_psargs, facts.arguments.c_str(), sizeof process.pr_psargs - 1);
    notes.Add(NT_PRPSINFO, process);

    siginfo_t signal{};
    signal.si_signo = info.signal;
    signal.si_code = info.code;
    // The sender and the fault address share storage in siginfo_t, so only one may be set: a sent
    // signal has a sender, a fault has an address.
    if (info.senderPid != 0) {
        signal.si_pid = info.senderPid;
    } else {
        signal.si_addr = reinterpret_cast<void*>(static_cast<std::uintptr_t>(info.faultAddress));
    }
    notes.Add(NT_SIGINFO, signal);

    // Debuggers use the auxiliary vector to work out where a position-independent program was
    // loaded.
    const std::string auxv = ReadWholeTextFile("/proc/" + std::to_string(pid) + "/auxv");
    notes.AddBytes(NT_AUXV, auxv.data(), auxv.size());

    // Mapped files: count, page size, (start, end, offset in pages) each, then the names.
    const long page = sysconf(_SC_PAGESIZE);
    // The first value is the count, raised for each file-backed region. Two such regions give 2 +
    // 2 * 3 = 8 values, or 64 bytes, followed by the two names in the same order.
    std::vector<std::uint64_t> table{0, static_cast<std::uint64_t>(page)};
    std::string names;
    for (const MemoryRegion& region : regions) {
        if (region.FileBacked()) {
            table.insert(table.end(),
                         {region.start, region.end, region.fileOffset / static_cast<std::uint64_t>(page)});
            names += region.path;
            names += '\0';
            ++table[0];
        }
    }
    std::string files(reinterpret_cast<const char*>(table.data()), table.size() * sizeof table[0]);
    files += names;
    notes.AddBytes(NT_FILE, files.data(), files.size());
}

// Continues after short writes and interruptions. Offsets are explicit, so the file position does
// not matter and ranges never written become holes. When pwrite fails, errno is left for the
// caller's message.
bool WriteAt(int fd, const void* data, std::size_t size, off_t offset)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = pwrite(fd, bytes, size, offset);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
        offset += written;
    }
    return true;
}

bool AllZero(const char* data, std::size_t size)
{
    return std::all_of(data, data + size, [](char byte) { return byte == 0; });
}

// Copies a region; pages that cannot be read or hold only zeros stay holes in the file.
bool CopyRegion(int memory, int out, std::uint64_t start, std::uint64_t size, off_t offset,
                std::string& error)
{
    constexpr std::size_t kChunk = 1 << 20;
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::vector<char> buffer(kChunk);
    for (std::uint64_t done = 0; done < size;) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, size - done));
        // Addresses above INT64_MAX, such as the vsyscall page on x86-64, do not fit off_t and
        // count as unreadable.
        const ssize_t got = start + done > static_cast<std::uint64_t>(INT64_MAX)
                                ? -1
                                : pread(memory, buffer.data(), want, static_cast<off_t>(start + done));
        const std::size_t have = got > 0 ? static_cast<std::size_t>(got) : 0;
        // The test for zeros works page by page, so one used page does not force the rest of the
        // chunk onto the disk.
        for (std::size_t at = 0; at < have; at += page) {
            const std::size_t length = std::min(page, have - at);
            if (!AllZero(buffer.data() + at, length) &&
                !WriteAt(out, buffer.data() + at, length, offset + static_cast<off_t>(done + at))) {
                error = std::string("写入内存转储失败: ") + std::strerror(errno);
                return false;
            }
        }
        // Past an unreadable page, go on with the next one.
        done += have > 0 ? have : page;
    }
    return true;
}

} // namespace

bool WriteCoreDump(const CProcessStop& stopped, const CrashInfo& info, int fd, std::string& error)
{
    const pid_t pid = stopped.Pid();
    const std::vector<MemoryRegion> regions = ReadMemoryMaps(pid);
    if (regions.empty()) {
        error = "无法读取进程的内存映射";
        return false;
    }
    const ProcessFacts facts = ReadProcessFacts(pid);

    std::vector<pid_t> threads = stopped.Threads();
    auto crashed = std::find(threads.begin(), threads.end(), info.tid);
    if (crashed != threads.end()) {
        // Moves only the crashed thread: 10, 11, 12 with 12 crashed becomes 12, 10, 11. If it is
        // not in the list, the order stays.
        std::rotate(threads.begin(), crashed, crashed + 1);
    }
    CNotes notes;
    for (std::size_t i = 0; i < threads.size(); ++i) {
        // Like the kernel, every thread carries the signal; debuggers read it from any of them.
        AddThreadNotes(notes, threads[i], facts, info.signal);
        // The process-wide notes belong in the file once, so they are added only with the first
        // thread.
        if (i == 0) {
            AddProcessNotes(notes, pid, facts, info, regions);
        }
    }

    const std::uint64_t page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    const std::size_t headerCount = 1 + regions.size();
    const std::uint64_t notesOffset = sizeof(Elf64_Ehdr) + headerCount * sizeof(Elf64_Phdr);
    // Rounds up to a page. Three regions put the notes at 64 + 4 * 56 = 288; with 5000 bytes of
    // notes they end at 5288, and memory starts at 8192 for 4096-byte pages.
    std::uint64_t cursor = (notesOffset + notes.Bytes().size() + page - 1) / page * page;

    std::vector<Elf64_Phdr> headers(headerCount);
    headers[0].p_type = PT_NOTE;
    headers[0].p_offset = notesOffset;
    headers[0].p_filesz = notes.Bytes().size();
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const MemoryRegion& region = regions[i];
        Elf64_Phdr& header = headers[i + 1];
        header.p_type = PT_LOAD;
        header.p_flags =
            (region.readable ? PF_R : 0) | (region.writable ? PF_W : 0) | (region.executable ? PF_X : 0);
        header.p_vaddr = region.start;
        // The memory size keeps the full range even when less is stored, so a debugger still knows
        // the mapping. A region of five 4096-byte pages cut to its first has 20480 here and 4096
        // in p_filesz.
        header.p_memsz = region.end - region.start;
        header.p_align = page;
        header.p_offset = cursor;
        switch (ChooseDumpExtent(region)) {
        case DumpExtent::Nothing:
            header.p_filesz = 0;
            break;
        case DumpExtent::FirstPage:
            header.p_filesz = std::min(page, header.p_memsz);
            break;
        case DumpExtent::Whole:
            header.p_filesz = header.p_memsz;
            break;
        }
        // Stored sizes are whole pages, so the next offset stays aligned; a region with nothing
        // stored takes no room.
        cursor += header.p_filesz;
    }

    Elf64_Ehdr elf{};
    std::memcpy(elf.e_ident, ELFMAG, SELFMAG);
    elf.e_ident[EI_CLASS] = ELFCLASS64;
    elf.e_ident[EI_DATA] = ELFDATA2LSB;
    elf.e_ident[EI_VERSION] = EV_CURRENT;
    elf.e_ident[EI_OSABI] = ELFOSABI_NONE;
    elf.e_type = ET_CORE;
    elf.e_machine = kMachine;
    elf.e_version = EV_CURRENT;
    elf.e_phoff = sizeof(Elf64_Ehdr);
    elf.e_ehsize = sizeof(Elf64_Ehdr);
    elf.e_phentsize = sizeof(Elf64_Phdr);
    // The field has 16 bits and PN_XNUM is reserved as a marker, so at most 65534 headers are
    // accepted. The minimum only keeps the cast in range until the check below, which comes before
    // anything is written.
    elf.e_phnum = static_cast<Elf64_Half>(std::min<std::size_t>(headerCount, PN_XNUM - 1));
    if (headerCount >= PN_XNUM) {
        error = "进程的内存映射太多";
        return false;
    }

    if (!WriteAt(fd, &elf, sizeof elf, 0) ||
        !WriteAt(fd, headers.data(), headers.size() * sizeof headers[0], sizeof elf) ||
        !WriteAt(fd, notes.Bytes().data(), notes.Bytes().size(), static_cast<off_t>(notesOffset))) {
        error = std::string("写入内存转储失败: ") + std::strerror(errno);
        return false;
    }
    const Descriptor memory(open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC));
    if (memory.fd < 0) {
        error = std::string("无法读取进程内存: ") + std::strerror(errno);
        return false;
    }
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const Elf64_Phdr& header = headers[i + 1];
        if (header.p_filesz != 0 && !CopyRegion(memory.fd, fd, header.p_vaddr, header.p_filesz,
                                                static_cast<off_t>(header.p_offset), error)) {
            return false;
        }
    }
    // Zero pages skipped at the end would leave the file shorter than the headers promise, so it
    // is extended to the full length. fsync brings out delayed write errors before success is
    // reported.
    if (ftruncate(fd, static_cast<off_t>(cursor)) != 0 || fsync(fd) != 0) {
        error = std::string("写入内存转储失败: ") + std::strerror(errno);
        return false;
    }
    return true;
}
