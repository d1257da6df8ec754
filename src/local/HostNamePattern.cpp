#include "local/HostNamePattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <cstdlib>
#include <list>
#include <mutex>
#include <pcre2.h>
#include <unordered_map>

namespace {

// Compile memory is drawn from a budget: PCRE2 bounds the pattern's length and nesting, the
// budget bounds what a short pattern with large repeat counts may still ask for.
struct MemoryBudget
{
    std::size_t used = 0;
};

constexpr std::size_t kHeader = alignof(std::max_align_t);

void* budgetMalloc(std::size_t size, void* data)
{
    auto* budget = static_cast<MemoryBudget*>(data);
    if (size > CHostNamePattern::kMaxCompileMemory - budget->used) {
        return nullptr;
    }
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (block == nullptr) {
        return nullptr;
    }
    budget->used += size;
    *reinterpret_cast<std::size_t*>(block) = size;
    return block + kHeader;
}

void budgetFree(void* pointer, void* data)
{
    if (pointer == nullptr) {
        return;
    }
    auto* block = static_cast<unsigned char*>(pointer) - kHeader;
    static_cast<MemoryBudget*>(data)->used -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}

// What a match allocates (match data, backtracking frames) comes from the system allocator.
struct MatchContext
{
    pcre2_general_context* general = pcre2_general_context_create(nullptr, nullptr, nullptr);
    pcre2_match_context* context = pcre2_match_context_create(general);
    MatchContext()
    {
        pcre2_set_match_limit(context, CHostNamePattern::kMatchStepLimit);
        pcre2_set_depth_limit(context, CHostNamePattern::kMatchDepthLimit);
        pcre2_set_heap_limit(context, CHostNamePattern::kMatchHeapLimitKiB);
    }
    ~MatchContext()
    {
        pcre2_match_context_free(context);
        pcre2_general_context_free(general);
    }
    MatchContext(const MatchContext&) = delete;
    MatchContext& operator=(const MatchContext&) = delete;
};

// Compiled patterns are immutable and may be shared; match data and context are per thread.
const MatchContext& matchContext()
{
    static thread_local MatchContext context;
    return context;
}

} // namespace

// The code frees itself through the allocator it was compiled with, so it keeps the budget.
struct CHostNamePattern::Code
{
    std::unique_ptr<MemoryBudget> budget = std::make_unique<MemoryBudget>();
    pcre2_code* code = nullptr;
    ~Code() { pcre2_code_free(code); }
};

CHostNamePattern::CHostNamePattern(std::unique_ptr<Code> code) : m_code(std::move(code)) {}

CHostNamePattern::~CHostNamePattern() = default;

std::unique_ptr<const CHostNamePattern> CHostNamePattern::Compile(std::string_view expression)
{
    if (expression.size() > kMaxPatternLength) {
        return nullptr;
    }
    auto code = std::make_unique<Code>();
    pcre2_general_context* general =
        pcre2_general_context_create(budgetMalloc, budgetFree, code->budget.get());
    pcre2_compile_context* context = pcre2_compile_context_create(general);
    if (general != nullptr && context != nullptr) {
        pcre2_set_max_pattern_length(context, kMaxPatternLength);
        pcre2_set_parens_nest_limit(context, kMaxParenthesesNesting);
        int error = 0;
        PCRE2_SIZE offset = 0;
        code->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression.data()), expression.size(), 0,
                                   &error, &offset, context);
    }
    pcre2_compile_context_free(context);
    pcre2_general_context_free(general);
    if (code->code == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<const CHostNamePattern>(new CHostNamePattern(std::move(code)));
}

std::shared_ptr<const CHostNamePattern> CHostNamePattern::Cached(std::string_view expression)
{
    // A few hundred entries cover every list the program holds; past that the oldest goes.
    constexpr std::size_t kCapacity = 256;
    using Entry = std::pair<std::string, std::shared_ptr<const CHostNamePattern>>;
    static std::mutex mutex;
    static std::list<Entry> recent;
    static std::unordered_map<std::string_view, std::list<Entry>::iterator> index;

    std::lock_guard<std::mutex> lock(mutex);
    if (auto it = index.find(expression); it != index.end()) {
        recent.splice(recent.begin(), recent, it->second);
        return it->second->second;
    }
    std::shared_ptr<const CHostNamePattern> pattern = Compile(expression);
    recent.emplace_front(std::string(expression), pattern);
    index.emplace(recent.front().first, recent.begin());
    if (recent.size() > kCapacity) {
        index.erase(recent.back().first);
        recent.pop_back();
    }
    return pattern;
}

bool CHostNamePattern::MatchesWhole(std::string_view name) const
{
    const MatchContext& context = matchContext();
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(m_code->code, context.general);
    if (data == nullptr) {
        return false;
    }
    const int result = pcre2_match(m_code->code, reinterpret_cast<PCRE2_SPTR>(name.data()), name.size(), 0,
                                   PCRE2_ANCHORED | PCRE2_ENDANCHORED, data, context.context);
    pcre2_match_data_free(data);
    // Negative results are no match, a bad subject, or a limit reached: none of them matches.
    return result >= 0;
}
