// Full development through a chain of conditions, incrementally.
//
// In full development loop 1 sets N6, loop 2 N5, …, loop 6 (innermost) N1. Every condition
// value is split into what the outer loops already know and what N1 adds:
//  - conditions that do not involve N1 (BasePos2..6, the distances among N2..N6, SumBottom3,
//    Neighbour2..6) have one value for the whole innermost loop. They are looked at once
//    per pass of loop 5; the first of them that is not allowed bounds the chain, and their
//    counters get, at the end of the pass, the number of columns that got that far;
//  - the others are a table look-up from a value carried down the loops plus N1: sums and
//    count words add up, the run masks of the range patterns and of Consecutive gain one
//    bit, the group counts of the other patterns one member.
// Each condition counts "columns that reached value v" in one compact array; whether that
// is a pass or a cut follows from the flag, and is settled when the counts are merged.
#include <cstring>

#include "processing/conditions_kernel.h"
#include "processing/conditions_sets.h"
#include "processing/engine_chunks.h"

namespace processing::chunks {

namespace {

// Range partitions (one run of the sorted column per group) and their condition numbers.
constexpr int kRangeConds[7] = {cond::Sixteens,  cond::Twelves, cond::Tens, cond::Eights,
                                cond::SevensRow, cond::Sixes,   cond::Fives};
// Partitions that are not ranges: counted group by group.
constexpr int kCountedConds[5] = {cond::SevensColumn, cond::Coded, cond::Endings, cond::DelayGroups,
                                  cond::AppearanceGroups};

constexpr std::uint64_t Bit(int c) {
  return std::uint64_t{1} << c;
}

// The conditions whose value does not involve N1.
constexpr std::uint64_t OuterConditions() {
  std::uint64_t m = 0;
  for (int c = cond::BasePos2; c <= cond::BasePos6; ++c) m |= Bit(c);
  for (int c = cond::Dist23; c <= cond::Dist56; ++c) m |= Bit(c);
  m |= Bit(cond::SumBottom3);
  for (int c = cond::Neighbour2; c <= cond::Neighbour6; ++c) m |= Bit(c);
  return m;
}
constexpr std::uint64_t kOuter = OuterConditions();

// Adding a member to a group that holds k raises the sum of the cubes of the group sizes by
// (k + 1)³ − k³.
constexpr int CubeStep(int k) {
  return 3 * k * k + 3 * k + 1;
}

constexpr int kEnd = kChainAccept;  // 54: past the last condition

class FullDevelopmentKernel final : public Kernel {
 public:
  explicit FullDevelopmentKernel(const ColumnEvaluator& ev) {
    for (const std::uint8_t* p = ev.order; IsCondition(*p); ++p) active_ |= Bit(*p);
    inner_ = active_ & ~kOuter;
    for (int c = 1; c <= kConditionCount; ++c) {
      off_[c] = rows_;
      if (active_ & Bit(c)) rows_ += ValueCount(c);
    }
    allow_.assign(static_cast<std::size_t>(rows_), 0);
    pass_.assign(static_cast<std::size_t>(rows_), 0);
    cut_.assign(static_cast<std::size_t>(rows_), 0);
    for (int c = 1; c <= kConditionCount; ++c) {
      if (!(active_ & Bit(c))) continue;
      const ColumnEvaluator::Step& s = ev.steps[c];
      const auto* base = reinterpret_cast<const unsigned char*>(ev.analysis);
      for (int r = 0; r < ValueCount(c); ++r) {
        const std::size_t q = static_cast<std::size_t>(off_[c] + r);
        allow_[q] = s.flags[r * s.stride] != 0;
        pass_[q] = reinterpret_cast<const unsigned char*>(s.pass + r * s.stride) - base;
        cut_[q] = reinterpret_cast<const unsigned char*>(s.cut + r * s.stride) - base;
      }
    }
    for (int c = 1; c <= kConditionCount; ++c)
      if (active_ & Bit(c)) walk_[walkLength_++] = static_cast<std::uint8_t>(c);

    const ValueTables& t = ev.tables;
    std::memcpy(members_, t.members, sizeof members_);
    std::memcpy(reference_, t.reference, sizeof reference_);
    for (int j = 0; j < 7; ++j) {
      const int c = kRangeConds[j];
      const std::uint8_t* g = t.groups[c - cond::Sixteens];
      for (int n = 1; n <= 49; ++n) {
        std::uint64_t m = 0;
        for (int k = 1; k <= 49; ++k)
          if (g[k] == g[n]) m |= std::uint64_t{1} << k;
        same_[j][n] = m;
        rangeGroup_[j][n] = g[n];
      }
      for (int mask = 0; mask < 32; ++mask)
        runRow_[j][mask] = sets::kPatternRows[Layout(c).patternList][kernel::kRunPatterns[mask]];
      anyRange_ = anyRange_ || (active_ & Bit(c));
    }
    for (int mask = 0; mask < 32; ++mask)
      consecutiveRow_[mask] = static_cast<std::uint8_t>(
          sets::kPatternRows[Layout(cond::Consecutive).patternList][kernel::kRunPatterns[mask]]);
    for (int j = 0; j < 5; ++j) {
      const int c = kCountedConds[j];
      std::memcpy(countedGroup_[j], t.groups[c - cond::Sixteens], 50);
      for (int cube = 0; cube < 126; ++cube)
        for (int k = 0; k < 6; ++k) {
          const int six = cube + CubeStep(k);
          const int pattern = six < 217 ? kernel::kCubePatterns[six] : 0;
          cubeRow_[j][cube][k] =
              pattern == 0 ? 0 : sets::kPatternRows[Layout(c).patternList][pattern];
        }
      anyCounted_ = anyCounted_ || (active_ & Bit(c));
    }
  }

  void Prepare(const Plan& plan, Output& o) const override {
    o.counts.assign(static_cast<std::size_t>(rows_), 0);
    Kernel::Prepare(plan, o);
  }

  void Merge(const Output& o, AnalysisRecord& a) const override {
    auto* base = reinterpret_cast<unsigned char*>(&a);
    for (std::size_t q = 0; q < o.counts.size(); ++q) {
      const std::int32_t v = o.counts[q];
      if (v == 0) continue;
      *reinterpret_cast<std::int32_t*>(base + (allow_[q] ? pass_[q] : cut_[q])) += v;
    }
    a.AcceptedCount += o.accepted;
    for (int n = 1; n <= 49; ++n) {
      a.NumberAccepted[n - 1] += o.numberAccepted[n];
      a.NumberRejected[n - 1] += o.numberRejected[n];
    }
  }

  bool Evaluate(const Plan& plan, const Chunk& chunk, Output& o,
                std::int32_t stopAfterAccepted) const override;

 private:
  std::uint64_t active_ = 0;  // bit c: condition c is in the chain
  std::uint64_t inner_ = 0;   // active and involving N1
  std::int32_t off_[kConditionCount + 1]{};
  std::int32_t rows_ = 0;
  std::vector<std::uint8_t> allow_;           // [off + row]
  std::vector<std::ptrdiff_t> pass_, cut_;    // byte offsets of the counters in a record
  std::uint8_t walk_[kConditionCount + 1]{};  // the chain, ascending
  int walkLength_ = 0;

  std::uint32_t members_[50]{};
  std::uint8_t reference_[6]{};
  std::uint64_t same_[7][50]{};  // range partition j: bit m set when m is in n's group
  std::uint8_t rangeGroup_[7][50]{};
  std::uint8_t runRow_[7][32]{};  // range partition j: row of the run mask
  std::uint8_t consecutiveRow_[32]{};
  std::uint8_t countedGroup_[5][50]{};
  // Counted partition j: the row when N1 joins a group holding k of N2..N6, whose group
  // sizes have the sum of cubes cube.
  std::uint8_t cubeRow_[5][126][6]{};
  bool anyRange_ = false, anyCounted_ = false;
};

bool FullDevelopmentKernel::Evaluate(const Plan& plan, const Chunk& chunk, Output& o,
                                     std::int32_t stopAfterAccepted) const {
  if (stopAfterAccepted > 0) return false;
  const std::uint8_t* L = plan.list->L;
  std::int32_t* reach = o.counts.data();
  std::int32_t* numAcc = o.numberAccepted;
  std::int32_t* numRej = o.numberRejected;
  auto* outBytes = reinterpret_cast<unsigned char*>(o.out.data());
  std::size_t accepted = 0;
  std::int32_t pos = chunk.firstColumn;
  std::int32_t lastAccepted = 0;

  // Per condition: its counters and flags from row 0.
  std::int32_t* R[kConditionCount + 1];
  const std::uint8_t* F[kConditionCount + 1];
  for (int c = 1; c <= kConditionCount; ++c) {
    R[c] = reach + off_[c];
    F[c] = allow_.data() + off_[c];
  }
  const std::uint8_t* ref = reference_;
  std::int32_t hist[kEnd + 2] = {};  // columns cut at each inner condition in this pass
  int outerRow[kConditionCount + 1] = {};
  std::uint8_t cnt[5][50] = {};  // counted partitions: members of N2..N6 per group
  int cube3[5] = {}, cube4[5] = {}, cube5[5] = {};
  int range3[7] = {}, range4[7] = {}, range5[7] = {};
  // Per pass of loop 5: the group of N2 and the two rows of each range partition, the row
  // table of each counted one.
  std::uint64_t same[7] = {};
  const std::uint8_t* rangeRow[7];
  const std::uint8_t* countedRow[5];
  for (int j = 0; j < 7; ++j) rangeRow[j] = runRow_[j];
  for (int j = 0; j < 5; ++j) countedRow[j] = cubeRow_[j][0];

  // Looks at an outer condition: remembers its row and lowers the bound of the chain when
  // its value is not allowed.
  auto outer = [&](int c, int row, int& limit) {
    outerRow[c] = row;
    if ((active_ & Bit(c)) && c < limit && !F[c][row]) limit = c;
  };

  for (std::int32_t t = chunk.firstTriple; t < chunk.endTriple; ++t) {
    const Triple& tr = plan.triples[static_cast<std::size_t>(t)];
    const int n6 = L[tr.i1], n5 = L[tr.i2], n4 = L[tr.i3];
    int limit3 = kEnd;
    outer(cond::BasePos4, n4 - 4, limit3);
    outer(cond::BasePos5, n5 - 5, limit3);
    outer(cond::BasePos6, n6 - 6, limit3);
    outer(cond::Dist45, n5 - n4 - 1, limit3);
    outer(cond::Dist46, n6 - n4 - 2, limit3);
    outer(cond::Dist56, n6 - n5 - 1, limit3);
    outer(cond::SumBottom3, n4 + n5 + n6 - 15, limit3);
    outer(cond::Neighbour4, ref[3] - n4 + 43, limit3);
    outer(cond::Neighbour5, ref[4] - n5 + 43, limit3);
    outer(cond::Neighbour6, ref[5] - n6 + 43, limit3);
    const int sum3 = n4 + n5 + n6;
    const std::uint32_t members3 = members_[n4] + members_[n5] + members_[n6];
    const std::uint64_t partners3 = (std::uint64_t{1} << (50 - n6)) |
                                    (std::uint64_t{1} << (50 - n5)) |
                                    (std::uint64_t{1} << (50 - n4));
    const int pairs3 = (n5 + n6 == 50) + (n4 + n6 == 50) + (n4 + n5 == 50);
    const int alternation3 = ((n4 ^ n5) & 1) + ((n5 ^ n6) & 1);
    const int run3 = (n5 == n4 + 1) << 3 | (n6 == n5 + 1) << 4;
    if (anyRange_)
      for (int j = 0; j < 7; ++j) {
        const std::uint8_t* g = rangeGroup_[j];
        range3[j] = (g[n4] == g[n5]) << 3 | (g[n5] == g[n6]) << 4;
      }
    if (anyCounted_)
      for (int j = 0; j < 5; ++j) {
        const std::uint8_t* g = countedGroup_[j];
        int cube = 0;
        cube += CubeStep(cnt[j][g[n6]]++);
        cube += CubeStep(cnt[j][g[n5]]++);
        cube += CubeStep(cnt[j][g[n4]]++);
        cube3[j] = cube;
      }

    for (int i4 = tr.i3 - 1; i4 >= 3; --i4) {
      const int n3 = L[i4];
      int limit4 = limit3;
      outer(cond::BasePos3, n3 - 3, limit4);
      outer(cond::Dist34, n4 - n3 - 1, limit4);
      outer(cond::Dist35, n5 - n3 - 2, limit4);
      outer(cond::Dist36, n6 - n3 - 3, limit4);
      outer(cond::Neighbour3, ref[2] - n3 + 43, limit4);
      const int sum4 = sum3 + n3;
      const std::uint32_t members4 = members3 + members_[n3];
      const int pairs4 = pairs3 + static_cast<int>((partners3 >> n3) & 1);
      const std::uint64_t partners4 = partners3 | (std::uint64_t{1} << (50 - n3));
      const int alternation4 = alternation3 + ((n3 ^ n4) & 1);
      const int run4 = run3 | (n4 == n3 + 1) << 2;
      if (anyRange_)
        for (int j = 0; j < 7; ++j) {
          const std::uint8_t* g = rangeGroup_[j];
          range4[j] = range3[j] | (g[n3] == g[n4]) << 2;
        }
      if (anyCounted_)
        for (int j = 0; j < 5; ++j) cube4[j] = cube3[j] + CubeStep(cnt[j][countedGroup_[j][n3]]++);

      for (int i5 = i4 - 1; i5 >= 2; --i5) {
        const int n2 = L[i5];
        int limit = limit4;
        outer(cond::BasePos2, n2 - 2, limit);
        outer(cond::Dist23, n3 - n2 - 1, limit);
        outer(cond::Dist24, n4 - n2 - 2, limit);
        outer(cond::Dist25, n5 - n2 - 3, limit);
        outer(cond::Dist26, n6 - n2 - 4, limit);
        outer(cond::Neighbour2, ref[1] - n2 + 43, limit);
        // What N1 is added to.
        const int d2 = n2 - 1, d3 = n3 - 2, d4 = n4 - 3, d5 = n5 - 4, d6 = n6 - 5;
        const int top = n2 + n3 - 6;
        const int sum = sum4 + n2 - 21;
        const int neighbour = ref[0] + 43;
        const std::uint32_t members = members4 + members_[n2];
        const int pairs = pairs4 + static_cast<int>((partners4 >> n2) & 1);
        const std::uint64_t partners = partners4 | (std::uint64_t{1} << (50 - n2));
        const int alternation = alternation4 + ((n2 ^ n3) & 1);
        const int symmetric = (n2 & n5 & 1) + (n3 & n4 & 1);
        const int n6odd = n6 & 1;
        const int run = run4 | (n3 == n2 + 1) << 1;
        const std::uint8_t* consecutive = consecutiveRow_ + run;
        if (anyRange_)
          for (int j = 0; j < 7; ++j) {
            const std::uint8_t* g = rangeGroup_[j];
            range5[j] = range4[j] | (g[n2] == g[n3]) << 1;
            same[j] = same_[j][n2];
            rangeRow[j] = runRow_[j] + range5[j];
          }
        if (anyCounted_)
          for (int j = 0; j < 5; ++j) {
            cube5[j] = cube4[j] + CubeStep(cnt[j][countedGroup_[j][n2]]++);
            countedRow[j] = cubeRow_[j][cube5[j]];
          }
        const std::uint64_t prefix =
            static_cast<std::uint64_t>(n2) << 8 | static_cast<std::uint64_t>(n3) << 16 |
            static_cast<std::uint64_t>(n4) << 24 | static_cast<std::uint64_t>(n5) << 32 |
            static_cast<std::uint64_t>(n6) << 40;
        const std::uint64_t act = inner_ & (Bit(limit) - 1);
        const std::int32_t batch = i5 - 1;
        std::int32_t acceptedHere = 0;

        for (int i6 = i5 - 1; i6 >= 1; --i6) {
          const int n1 = L[i6];
          ++pos;
          int r;
#define QUINTARA_STEP(c, expr) \
  if (act & Bit(c)) {          \
    r = (expr);                \
    ++R[c][r];                 \
    if (!F[c][r]) {            \
      ++hist[c];               \
      goto rejected;           \
    }                          \
  }
          QUINTARA_STEP(cond::BasePos1, n1 - 1)
          QUINTARA_STEP(cond::Dist12, d2 - n1)
          QUINTARA_STEP(cond::Dist13, d3 - n1)
          QUINTARA_STEP(cond::Dist14, d4 - n1)
          QUINTARA_STEP(cond::Dist15, d5 - n1)
          QUINTARA_STEP(cond::Dist16, d6 - n1)
          QUINTARA_STEP(cond::SumTop3, top + n1)
          QUINTARA_STEP(cond::SumColumn, sum + n1)
          QUINTARA_STEP(cond::Neighbour1, neighbour - n1) {
            const std::uint32_t m = members + members_[n1];
            QUINTARA_STEP(cond::Small, (m >> (4 * sets::kSmallNibble)) & 15)
            QUINTARA_STEP(cond::Perimeter, (m >> (4 * sets::kPerimeterNibble)) & 15)
            QUINTARA_STEP(cond::LeftEdge, (m >> (4 * sets::kLeftEdgeNibble)) & 15)
            QUINTARA_STEP(cond::Pyramid, (m >> (4 * sets::kPyramidNibble)) & 15)
            QUINTARA_STEP(cond::Stairs, (m >> (4 * sets::kStairsNibble)) & 15)
            QUINTARA_STEP(cond::Odd, (m >> (4 * sets::kOddNibble)) & 15)
            QUINTARA_STEP(cond::OddEvenAlternation, alternation + ((n1 ^ n2) & 1))
            QUINTARA_STEP(cond::SymmetricOdd, symmetric + (n1 & n6odd))
            QUINTARA_STEP(cond::Symmetric50, pairs + static_cast<int>((partners >> n1) & 1))
            QUINTARA_STEP(cond::Repeats, (m >> (4 * sets::kRepeatsNibble)) & 15)
          }
          QUINTARA_STEP(cond::Consecutive, consecutive[n2 == n1 + 1])
          QUINTARA_STEP(cond::Sixteens, rangeRow[0][(same[0] >> n1) & 1])
          QUINTARA_STEP(cond::Twelves, rangeRow[1][(same[1] >> n1) & 1])
          QUINTARA_STEP(cond::Tens, rangeRow[2][(same[2] >> n1) & 1])
          QUINTARA_STEP(cond::Eights, rangeRow[3][(same[3] >> n1) & 1])
          QUINTARA_STEP(cond::SevensRow, rangeRow[4][(same[4] >> n1) & 1])
          QUINTARA_STEP(cond::SevensColumn, countedRow[0][cnt[0][countedGroup_[0][n1]]])
          QUINTARA_STEP(cond::Sixes, rangeRow[5][(same[5] >> n1) & 1])
          QUINTARA_STEP(cond::Coded, countedRow[1][cnt[1][countedGroup_[1][n1]]])
          QUINTARA_STEP(cond::Fives, rangeRow[6][(same[6] >> n1) & 1])
          QUINTARA_STEP(cond::Endings, countedRow[2][cnt[2][countedGroup_[2][n1]]])
          QUINTARA_STEP(cond::DelayGroups, countedRow[3][cnt[3][countedGroup_[3][n1]]])
          QUINTARA_STEP(cond::AppearanceGroups, countedRow[4][cnt[4][countedGroup_[4][n1]]])
#undef QUINTARA_STEP
          if (limit != kEnd) goto rejected;  // cut at the outer condition
          {
            const std::uint64_t word = prefix | static_cast<std::uint64_t>(n1);
            std::memcpy(outBytes + accepted * sizeof(Column), &word, sizeof word);
          }
          ++accepted;
          ++acceptedHere;
          ++numAcc[n1];
          lastAccepted = pos;
          continue;
        rejected:
          ++numRej[n1];
        }

        // The outer conditions see the columns that passed every condition below them.
        std::int32_t alive = batch;
        for (int w = 0; w < walkLength_; ++w) {
          const int c = walk_[w];
          if (c > limit) break;
          if (inner_ & Bit(c)) {
            alive -= hist[c];
            hist[c] = 0;
          } else {
            R[c][outerRow[c]] += alive;
            if (c == limit) break;
          }
        }
        const std::int32_t rejectedHere = batch - acceptedHere;
        numAcc[n2] += acceptedHere;
        numAcc[n3] += acceptedHere;
        numAcc[n4] += acceptedHere;
        numAcc[n5] += acceptedHere;
        numAcc[n6] += acceptedHere;
        numRej[n2] += rejectedHere;
        numRej[n3] += rejectedHere;
        numRej[n4] += rejectedHere;
        numRej[n5] += rejectedHere;
        numRej[n6] += rejectedHere;
        if (anyCounted_)
          for (int j = 0; j < 5; ++j) --cnt[j][countedGroup_[j][n2]];
      }
      if (anyCounted_)
        for (int j = 0; j < 5; ++j) --cnt[j][countedGroup_[j][n3]];
    }
    if (anyCounted_)
      for (int j = 0; j < 5; ++j) {
        const std::uint8_t* g = countedGroup_[j];
        --cnt[j][g[n4]];
        --cnt[j][g[n5]];
        --cnt[j][g[n6]];
      }
  }
  o.columns = pos - chunk.firstColumn;
  o.accepted = static_cast<std::int32_t>(accepted);
  o.lastAccepted = lastAccepted;
  return true;
}

}  // namespace

std::unique_ptr<Kernel> MakeFullDevelopmentKernel(const ColumnEvaluator& ev) {
  return std::make_unique<FullDevelopmentKernel>(ev);
}

}  // namespace processing::chunks
