#pragma once
// A sorted set in a B+ tree whose inner nodes also keep the size of each child's subtree, so the
// position of a value and the value at a position are found in O(log n), as in an
// order-statistic tree. A search reads a few wide nodes instead of one small node per level:
// on lists of tens of thousands of rows that removes most of the cache misses.
//
// T is a small value type; Less a strict weak order on it.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

template <typename T, typename Less, int kLeafMax = 64, int kInnerMax = 64> class CCountedBTree
{
    static_assert(kLeafMax >= 4 && kInnerMax >= 4, "nodes must hold at least four entries");
    // Below these a node is merged with or refilled from a neighbour. Inner nodes below the
    // root keep two children at least, so a node never runs empty under its only sibling-less
    // parent.
    static constexpr int kLeafMin = std::max(1, kLeafMax / 4);
    static constexpr int kInnerMin = std::max(2, kInnerMax / 4);

public:
    explicit CCountedBTree(Less less = {}) : m_less(std::move(less)) {}
    ~CCountedBTree() { Clear(); }
    CCountedBTree(const CCountedBTree&) = delete;
    CCountedBTree& operator=(const CCountedBTree&) = delete;

    const Less& Order() const { return m_less; }
    std::size_t Size() const { return m_size; }
    bool Empty() const { return m_size == 0; }

    // How many values sort before `value`.
    std::size_t Rank(const T& value) const
    {
        std::size_t rank = 0;
        const Node* node = m_root;
        while (node != nullptr && !node->leaf) {
            const Inner* inner = static_cast<const Inner*>(node);
            const int i = ChildFor(inner, value);
            if (i == inner->count) {
                return m_size; // after every value
            }
            for (int j = 0; j < i; ++j) {
                rank += inner->sizes[j];
            }
            node = inner->children[i];
        }
        if (node != nullptr) {
            const Leaf* leaf = static_cast<const Leaf*>(node);
            rank += static_cast<std::size_t>(LowerBound(leaf->values, leaf->count, value));
        }
        return rank;
    }

    // The value at a position; null beyond the last.
    const T* At(std::size_t position) const
    {
        if (position >= m_size) {
            return nullptr;
        }
        const Node* node = m_root;
        while (!node->leaf) {
            const Inner* inner = static_cast<const Inner*>(node);
            int i = 0;
            while (position >= inner->sizes[i]) {
                position -= inner->sizes[i++];
            }
            node = inner->children[i];
        }
        return &static_cast<const Leaf*>(node)->values[position];
    }

    // False when an equal value is already held.
    bool Insert(const T& value)
    {
        if (m_root == nullptr) {
            Leaf* leaf = new Leaf;
            leaf->values[0] = value;
            leaf->count = 1;
            m_root = leaf;
            m_size = 1;
            return true;
        }
        bool inserted = false;
        Node* right = InsertInto(m_root, value, inserted);
        if (!inserted) {
            return false;
        }
        if (right != nullptr) {
            Inner* root = new Inner;
            root->count = 2;
            root->children[0] = m_root;
            root->children[1] = right;
            Refresh(root, 0);
            Refresh(root, 1);
            m_root = root;
        }
        ++m_size;
        return true;
    }

    // False when no equal value is held.
    bool Erase(const T& value)
    {
        if (m_root == nullptr || !EraseFrom(m_root, value)) {
            return false;
        }
        --m_size;
        if (m_root->leaf && m_root->count == 0) {
            delete static_cast<Leaf*>(m_root);
            m_root = nullptr;
        } else if (!m_root->leaf && m_root->count == 1) {
            Inner* old = static_cast<Inner*>(m_root);
            m_root = old->children[0];
            delete old;
        }
        return true;
    }

    void Clear()
    {
        Free(m_root);
        m_root = nullptr;
        m_size = 0;
    }

    void Swap(CCountedBTree& other)
    {
        std::swap(m_less, other.m_less);
        std::swap(m_root, other.m_root);
        std::swap(m_size, other.m_size);
    }

    // Replaces the contents with values already in order and distinct: O(n), nodes evenly full.
    void AssignSorted(const std::vector<T>& sorted)
    {
        Clear();
        if (sorted.empty()) {
            return;
        }
        std::vector<Node*> level;
        const std::size_t leaves = (sorted.size() + kLeafMax - 1) / kLeafMax;
        std::size_t next = 0;
        for (std::size_t i = 0; i < leaves; ++i) {
            Leaf* leaf = new Leaf;
            const std::size_t end = sorted.size() * (i + 1) / leaves;
            while (next < end) {
                leaf->values[leaf->count++] = sorted[next++];
            }
            level.push_back(leaf);
        }
        while (level.size() > 1) {
            std::vector<Node*> parents;
            const std::size_t count = (level.size() + kInnerMax - 1) / kInnerMax;
            std::size_t child = 0;
            for (std::size_t i = 0; i < count; ++i) {
                Inner* inner = new Inner;
                const std::size_t end = level.size() * (i + 1) / count;
                while (child < end) {
                    inner->children[inner->count] = level[child++];
                    Refresh(inner, inner->count++);
                }
                parents.push_back(inner);
            }
            level = std::move(parents);
        }
        m_root = level.front();
        m_size = sorted.size();
    }

    // Every value in order, with its position.
    template <typename Visit> void ForEach(Visit&& visit) const
    {
        std::size_t position = 0;
        Walk(m_root, position, visit);
    }

    // Whether the tree's own bookkeeping holds: every leaf at one depth, no empty node, sizes
    // and maxima that match the children, values strictly in order. For tests.
    bool CheckStructure() const
    {
        if (m_root == nullptr) {
            return m_size == 0;
        }
        int leafDepth = -1;
        const T* previous = nullptr;
        std::size_t total = 0;
        return Check(m_root, 0, leafDepth, previous, total) && total == m_size;
    }

private:
    struct Node
    {
        int count = 0;
        bool leaf = true;
    };
    struct Leaf : Node
    {
        T values[kLeafMax];
    };
    struct Inner : Node
    {
        Inner() { this->leaf = false; }
        Node* children[kInnerMax];
        std::size_t sizes[kInnerMax];
        T maxima[kInnerMax]; // the largest value under each child
    };

    int LowerBound(const T* values, int count, const T& value) const
    {
        return static_cast<int>(std::lower_bound(values, values + count, value, m_less) - values);
    }

    // The child whose range holds `value`: the first whose largest value is not less; `count`
    // when every value is less.
    int ChildFor(const Inner* inner, const T& value) const
    {
        return LowerBound(inner->maxima, inner->count, value);
    }

    static std::size_t SizeOf(const Node* node)
    {
        if (node->leaf) {
            return static_cast<std::size_t>(node->count);
        }
        const Inner* inner = static_cast<const Inner*>(node);
        std::size_t size = 0;
        for (int i = 0; i < inner->count; ++i) {
            size += inner->sizes[i];
        }
        return size;
    }

    static const T& MaxOf(const Node* node)
    {
        return node->leaf ? static_cast<const Leaf*>(node)->values[node->count - 1]
                          : static_cast<const Inner*>(node)->maxima[node->count - 1];
    }

    // Sets the size and maximum kept for child i from the child itself.
    static void Refresh(Inner* inner, int i)
    {
        inner->sizes[i] = SizeOf(inner->children[i]);
        inner->maxima[i] = MaxOf(inner->children[i]);
    }

    // Inserts into the subtree; returns the new right sibling when the node had to split.
    Node* InsertInto(Node* node, const T& value, bool& inserted)
    {
        if (node->leaf) {
            Leaf* leaf = static_cast<Leaf*>(node);
            const int at = LowerBound(leaf->values, leaf->count, value);
            if (at < leaf->count && !m_less(value, leaf->values[at])) {
                return nullptr;
            }
            inserted = true;
            Leaf* right = nullptr;
            Leaf* target = leaf;
            int position = at;
            if (leaf->count == kLeafMax) {
                right = new Leaf;
                const int keep = kLeafMax / 2;
                std::copy(leaf->values + keep, leaf->values + kLeafMax, right->values);
                right->count = kLeafMax - keep;
                leaf->count = keep;
                if (at > keep) {
                    target = right;
                    position = at - keep;
                }
            }
            std::copy_backward(target->values + position, target->values + target->count,
                               target->values + target->count + 1);
            target->values[position] = value;
            ++target->count;
            return right;
        }
        Inner* inner = static_cast<Inner*>(node);
        int i = ChildFor(inner, value);
        if (i == inner->count) {
            i = inner->count - 1;
        }
        Node* split = InsertInto(inner->children[i], value, inserted);
        if (!inserted) {
            return nullptr;
        }
        if (split == nullptr) {
            ++inner->sizes[i];
            if (m_less(inner->maxima[i], value)) {
                inner->maxima[i] = value;
            }
            return nullptr;
        }
        Inner* right = nullptr;
        Inner* target = inner;
        int position = i + 1;
        if (inner->count == kInnerMax) {
            right = new Inner;
            const int keep = kInnerMax / 2;
            MoveChildren(inner, keep, kInnerMax, right, 0);
            right->count = kInnerMax - keep;
            inner->count = keep;
            if (position > keep) {
                target = right;
                position -= keep;
            }
        }
        // The split child sits just before `position`, in whichever half holds it now.
        MoveChildren(target, position, target->count, target, position + 1);
        target->children[position] = split;
        ++target->count;
        Refresh(target, position - 1);
        Refresh(target, position);
        return right;
    }

    // Copies children [from, to) of `source` to `target` starting at `at`; ranges may overlap.
    static void MoveChildren(Inner* source, int from, int to, Inner* target, int at)
    {
        if (source == target && at > from) {
            std::copy_backward(source->children + from, source->children + to,
                               target->children + at + (to - from));
            std::copy_backward(source->sizes + from, source->sizes + to, target->sizes + at + (to - from));
            std::copy_backward(source->maxima + from, source->maxima + to, target->maxima + at + (to - from));
        } else {
            std::copy(source->children + from, source->children + to, target->children + at);
            std::copy(source->sizes + from, source->sizes + to, target->sizes + at);
            std::copy(source->maxima + from, source->maxima + to, target->maxima + at);
        }
    }

    bool EraseFrom(Node* node, const T& value)
    {
        if (node->leaf) {
            Leaf* leaf = static_cast<Leaf*>(node);
            const int at = LowerBound(leaf->values, leaf->count, value);
            if (at == leaf->count || m_less(value, leaf->values[at])) {
                return false;
            }
            std::copy(leaf->values + at + 1, leaf->values + leaf->count, leaf->values + at);
            --leaf->count;
            return true;
        }
        Inner* inner = static_cast<Inner*>(node);
        const int i = ChildFor(inner, value);
        if (i == inner->count || !EraseFrom(inner->children[i], value)) {
            return false;
        }
        Node* child = inner->children[i];
        --inner->sizes[i];
        if (child->count > 0) {
            inner->maxima[i] = MaxOf(child);
        }
        if (child->count < (child->leaf ? kLeafMin : kInnerMin)) {
            Rebalance(inner, i);
        }
        return true;
    }

    // Child i fell below its minimum: merged with a neighbour when both fit in one node,
    // otherwise the two share their entries evenly.
    void Rebalance(Inner* inner, int i)
    {
        if (inner->count < 2) {
            return; // the root's only child; the root collapses onto it
        }
        const int left = i + 1 < inner->count ? i : i - 1;
        const int right = left + 1;
        Node* a = inner->children[left];
        Node* b = inner->children[right];
        const int capacity = a->leaf ? kLeafMax : kInnerMax;
        if (a->count + b->count <= capacity) {
            if (a->leaf) {
                Leaf* la = static_cast<Leaf*>(a);
                Leaf* lb = static_cast<Leaf*>(b);
                std::copy(lb->values, lb->values + lb->count, la->values + la->count);
                la->count += lb->count;
                delete lb;
            } else {
                Inner* ia = static_cast<Inner*>(a);
                Inner* ib = static_cast<Inner*>(b);
                MoveChildren(ib, 0, ib->count, ia, ia->count);
                ia->count += ib->count;
                delete ib;
            }
            MoveChildren(inner, right + 1, inner->count, inner, right);
            --inner->count;
            Refresh(inner, left);
            return;
        }
        const int total = a->count + b->count;
        const int wantLeft = total / 2;
        if (a->leaf) {
            Leaf* la = static_cast<Leaf*>(a);
            Leaf* lb = static_cast<Leaf*>(b);
            if (la->count > wantLeft) {
                const int moved = la->count - wantLeft;
                std::copy_backward(lb->values, lb->values + lb->count, lb->values + lb->count + moved);
                std::copy(la->values + wantLeft, la->values + la->count, lb->values);
            } else {
                const int moved = wantLeft - la->count;
                std::copy(lb->values, lb->values + moved, la->values + la->count);
                std::copy(lb->values + moved, lb->values + lb->count, lb->values);
            }
        } else {
            Inner* ia = static_cast<Inner*>(a);
            Inner* ib = static_cast<Inner*>(b);
            if (ia->count > wantLeft) {
                const int moved = ia->count - wantLeft;
                MoveChildren(ib, 0, ib->count, ib, moved);
                MoveChildren(ia, wantLeft, ia->count, ib, 0);
            } else {
                const int moved = wantLeft - ia->count;
                MoveChildren(ib, 0, moved, ia, ia->count);
                MoveChildren(ib, moved, ib->count, ib, 0);
            }
        }
        a->count = wantLeft;
        b->count = total - wantLeft;
        Refresh(inner, left);
        Refresh(inner, right);
    }

    static void Free(Node* node)
    {
        if (node == nullptr) {
            return;
        }
        if (node->leaf) {
            delete static_cast<Leaf*>(node);
            return;
        }
        Inner* inner = static_cast<Inner*>(node);
        for (int i = 0; i < inner->count; ++i) {
            Free(inner->children[i]);
        }
        delete inner;
    }

    template <typename Visit> static void Walk(const Node* node, std::size_t& position, Visit& visit)
    {
        if (node == nullptr) {
            return;
        }
        if (node->leaf) {
            const Leaf* leaf = static_cast<const Leaf*>(node);
            for (int i = 0; i < leaf->count; ++i) {
                visit(position++, leaf->values[i]);
            }
            return;
        }
        const Inner* inner = static_cast<const Inner*>(node);
        for (int i = 0; i < inner->count; ++i) {
            Walk(inner->children[i], position, visit);
        }
    }

    bool Check(const Node* node, int depth, int& leafDepth, const T*& previous, std::size_t& total) const
    {
        if (node->count < 1) {
            return false;
        }
        if (node->leaf) {
            if (leafDepth != -1 && leafDepth != depth) {
                return false;
            }
            leafDepth = depth;
            const Leaf* leaf = static_cast<const Leaf*>(node);
            for (int i = 0; i < leaf->count; ++i) {
                if (previous != nullptr && !m_less(*previous, leaf->values[i])) {
                    return false;
                }
                previous = &leaf->values[i];
            }
            total += static_cast<std::size_t>(leaf->count);
            return true;
        }
        const Inner* inner = static_cast<const Inner*>(node);
        for (int i = 0; i < inner->count; ++i) {
            const Node* child = inner->children[i];
            std::size_t below = 0;
            if (!Check(child, depth + 1, leafDepth, previous, below) || below != inner->sizes[i] ||
                m_less(inner->maxima[i], MaxOf(child)) || m_less(MaxOf(child), inner->maxima[i])) {
                return false;
            }
            total += below;
        }
        return true;
    }

    Less m_less;
    Node* m_root = nullptr;
    std::size_t m_size = 0;
};
