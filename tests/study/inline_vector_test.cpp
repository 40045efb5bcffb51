// InlineVector against std::vector: the same elements through any sequence
// of pushes and pops, across the point where it moves to the heap and back
// after clear(); and a heap kept in it pops in std::priority_queue's order,
// as the adaptive quadrature relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <queue>
#include <random>
#include <vector>

#include "study/inline_vector.h"

namespace velmora::study {
namespace {

TEST(InlineVector, HoldsWhatAVectorHoldsAcrossItsMoveToTheHeap) {
    std::mt19937 random(7);
    InlineVector<int, 4> in;
    std::vector<int> ref;
    for (int step = 0; step < 2000; ++step) {
        if (step == 1000) {
            in.clear();
            ref.clear();
        }
        // Pushes twice as likely as pops: it grows past 4 and shrinks back.
        if (ref.empty() || random() % 3 != 0) {
            const int v = static_cast<int>(random() % 1000);
            in.push_back(v);
            ref.push_back(v);
        } else {
            in.pop_back();
            ref.pop_back();
        }
        ASSERT_EQ(in.size(), ref.size()) << "step " << step;
        ASSERT_TRUE(std::equal(in.begin(), in.end(), ref.begin(), ref.end())) << "step " << step;
    }
    EXPECT_GT(ref.size(), 4u);
}

TEST(InlineVector, AHeapInItPopsInPriorityQueueOrder) {
    for (const int count : {3, 16, 17, 200}) {
        SCOPED_TRACE(count);
        std::mt19937 random(static_cast<unsigned>(count));
        InlineVector<double, 16> heap;
        std::priority_queue<double> queue;
        std::vector<double> popped, expected;
        for (int i = 0; i < count; ++i) {
            const double v = static_cast<double>(random() % 50);  // ties too
            heap.push_back(v);
            std::push_heap(heap.begin(), heap.end());
            queue.push(v);
            if (i % 3 == 2) {
                std::pop_heap(heap.begin(), heap.end());
                popped.push_back(heap[heap.size() - 1]);
                heap.pop_back();
                expected.push_back(queue.top());
                queue.pop();
            }
        }
        EXPECT_EQ(popped, expected);
        EXPECT_EQ(heap.size(), queue.size());
    }
}

}  // namespace
}  // namespace velmora::study
