// Tests of the chromosome encoding: the layout and the text the constructor
// prints, decoding (Gray step, bases other than 2), and the gene-level
// operators with the draws they take from the subtractive generator.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <microag/encoding/Representacion.hpp>
#include <microag/random/random.hpp>
#include "support/allocation_counter.hpp"
#include "support/generator_state.hpp"
#include "support/standard_output.hpp"

namespace {

// The caller's arrays, sized exactly, so that the sanitizer catches a read
// beyond them.
struct Variables {
  // Entry i of the three vectors describes variable i: its bounds and its number of decimal
  // places. They must have the same length, because build takes the number of variables from linf
  // alone.
  std::vector<double> linf;
  std::vector<double> lsup;
  std::vector<int> precision;
};

const Variables builtIn = {{0.05, 0.070710678, 0.070710678, 1.05, 1.05},
                           {0.15, 0.15, 0.15, 1.015, 1.015},
                           {2, 2, 2, 2, 2}};

// The first n variables of a configuration.
Variables firstOnes(const Variables& allOnes, int n) {
  // Copies the first n entries of each vector, so n must not exceed their length.
  return {{allOnes.linf.begin(), allOnes.linf.begin() + n},
          {allOnes.lsup.begin(), allOnes.lsup.begin() + n},
          {allOnes.precision.begin(), allOnes.precision.begin() + n}};
}

// The constructor prints its layout as it runs, so a caller that checks the text must start its
// capture before this call.
Representacion build(int base, const Variables& v, int iguales = 0) {
  return Representacion(base, static_cast<int>(v.linf.size()), v.linf.data(), v.lsup.data(),
                        v.precision.data(), iguales);
}

// The capture stays alive until the returned object has been constructed, which keeps the layout
// text out of the test's output.
Representacion buildInSilence(int base, const Variables& v, int iguales = 0) {
  CaptureOutput capture;
  return build(base, v, iguales);
}

// A stream's default precision is six significant digits, so 0.070710678 becomes "0.0707107", the
// form in which the tests write expected values.
std::string sixDigits(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// Rseed has to be set before randomize starts the generator from it. Calling this again with the
// same seed replays the same draws, which is how a test can predict what an operator will take.
void randSeed(float seed) {
  Rseed = seed;
  randomize();
}

}  // namespace

TEST(RepresentacionLayout, BuiltInConfigurationPrintsItsLayout) {
  CaptureOutput capture;
  const Representacion r = build(2, builtIn);
  // Each variable prints three lines: bounds and precision; digit count, variable and the entry it
  // uses; bounds again. The summary starts with entry 4: its range 1.015 - 1.05 = -0.035 and 10^2
  // = 100. ln 2 follows as 0.693147 with entry 4's digit count, 0, on the same line, hence
  // 0.6931470. The digit counts of entries 3, 0, 1 and 2 come next, then the total.
  EXPECT_EQ(capture.text(),
            "b 2 ngenes 5 iguales 0\n"
            "0.05 0.15 2\n"
            "4 0 0\n"
            "linf 0.05 lsup 0.15\n"
            "0.0707107 0.15 2\n"
            "3 1 1\n"
            "linf 0.0707107 lsup 0.15\n"
            "0.0707107 0.15 2\n"
            "3 2 2\n"
            "linf 0.0707107 lsup 0.15\n"
            "1.05 1.015 2\n"
            "0 3 3\n"
            "linf 1.05 lsup 1.015\n"
            "1.05 1.015 2\n"
            "0 4 4\n"
            "linf 1.05 lsup 1.015\n"
            "-0.035\n"
            "100\n"
            "0.6931470\n"
            "0\n"
            "4\n"
            "3\n"
            "3\n"
            "10bits\n");
  EXPECT_EQ(r.ngenes, 5);
  EXPECT_EQ(r.base, 2);
  EXPECT_EQ(r.nBits, 10);
  EXPECT_EQ(r.retBits(), 10);
  const int bitsVar[] = {4, 3, 3, 0, 0};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(r.bitsVar[i], bitsVar[i]) << i;
    EXPECT_EQ(r.precision[i], 2) << i;
    EXPECT_EQ(r.linf[i], builtIn.linf[i]) << i;
    EXPECT_EQ(r.lsup[i], builtIn.lsup[i]) << i;
  }
  // The object must hold its own arrays, so that it does not depend on the caller's vectors after
  // construction.
  EXPECT_NE(r.linf, builtIn.linf.data());
  EXPECT_NE(r.lsup, builtIn.lsup.data());
  EXPECT_NE(r.precision, builtIn.precision.data());
}

TEST(RepresentacionLayout, DigitCountCoversTheRangeAtItsPrecision) {
  struct Case {
    double linf;
    double lsup;
    int precision;
    int base;
    int digits;
  };
  // The count is the smallest d for which base^d exceeds the number of steps, (lsup - linf) *
  // 10^precision. In base 3, 26 steps fit in 3 digits because 3^3 = 27, while 27 steps need a
  // fourth.
  const Case testCases[] = {
      {0.0, 0.08, 2, 2, 4},  // exactly 2^3 steps gets one digit more
      {0.0, 0.07, 2, 2, 3},
      {0.0, 1.0, 0, 2, 1},
      {0.0, 0.01, 2, 2, 1},
      {0.0, 0.26, 2, 3, 3},
      {0.0, 0.27, 2, 3, 4},
      {0.05, 0.15, 2, 2, 4},
      {1.05, 1.015, 2, 2, 0},  // upper bound below the
                               // lower: no digit
      {0.5, 0.5, 2, 2, 0},
  };
  for (const Case& testCase : testCases) {
    EXPECT_EQ(Representacion::countDigits(testCase.linf, testCase.lsup, testCase.precision,
                                          testCase.base),
              testCase.digits)
        << testCase.linf << ".." << testCase.lsup << " precision " << testCase.precision << " base "
        << testCase.base;
  }
}

TEST(RepresentacionLayout, IgualesOneGivesEveryVariableEntryZero) {
  // The entries differ from one another, so a variable that kept its own bounds or precision would
  // show. Entry 0 spans 8 steps and gives 4 digits.
  const Variables v = {{0.0, 0.05, 0.05, 1.0, 0.5}, {0.08, 0.15, 0.45, 1.5, 0.75}, {2, 1, 1, 1, 3}};
  CaptureOutput capture;
  const Representacion r = build(2, v, 1);
  std::string expected = "b 2 ngenes 5 iguales 1\n";
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(r.bitsVar[i], 4) << i;
    EXPECT_EQ(r.precision[i], 2) << i;
    EXPECT_EQ(r.linf[i], 0.0) << i;
    EXPECT_EQ(r.lsup[i], 0.08) << i;
    expected += "0 0.08 2\n4 " + std::to_string(i) + " 0\nlinf 0 lsup 0.08\n";
  }
  // Five variables of 4 digits make 20 bits. The summary uses the caller's entries and not the
  // shared one: entry 4 has range 0.25 and factor 10^3, so 250 steps and 8 digits, and that 8
  // directly follows 0.693147.
  EXPECT_EQ(r.nBits, 20);
  // The summary block still reads entries 4, 3, 0, 1 and 2 in that order.
  expected += "0.25\n1000\n0.6931478\n3\n4\n1\n3\n20bits\n";
  EXPECT_EQ(capture.text(), expected);
}

TEST(RepresentacionLayout, OtherIgualesValuesTakeOneEntryPerVariable) {
  // Of the values tried here and in the test above, 1 alone shares entry 0; 2 and -1 behave like
  // 0.
  for (const int iguales : {0, 2, -1}) {
    CaptureOutput capture;
    const Representacion r = build(2, builtIn, iguales);
    EXPECT_EQ(r.nBits, 10) << iguales;
    EXPECT_EQ(r.bitsVar[1], 3) << iguales;
    EXPECT_EQ(r.linf[1], 0.070710678) << iguales;
    const std::string text = capture.text();
    // Searching backwards from position 0 can match at the start only, so this checks the text's
    // first line.
    EXPECT_EQ(text.rfind("b 2 ngenes 5 iguales " + std::to_string(iguales) + "\n", 0), 0u);
    // Variable 2 has 3 digits and uses entry 2; with a shared entry the line would read "4 2 0".
    EXPECT_NE(text.find("\n3 2 2\n"), std::string::npos) << iguales;
  }
}

TEST(RepresentacionLayout, SummaryOfFewerThanFiveVariablesReadsOnlyTheirEntries) {
  struct Case {
    int n;
    const char* text;
  };
  // Without an entry 4 the range and power lines disappear and ln 2 stands alone on its line.
  // Three variables still print the counts of entries 0, 1 and 2, and one variable prints just its
  // own.
  const Case testCases[] = {
      {3,
       "b 2 ngenes 3 iguales 0\n"
       "0.05 0.15 2\n"
       "4 0 0\n"
       "linf 0.05 lsup 0.15\n"
       "0.0707107 0.15 2\n"
       "3 1 1\n"
       "linf 0.0707107 lsup 0.15\n"
       "0.0707107 0.15 2\n"
       "3 2 2\n"
       "linf 0.0707107 lsup 0.15\n"
       "0.693147\n"
       "4\n"
       "3\n"
       "3\n"
       "10bits\n"},
      {1,
       "b 2 ngenes 1 iguales 0\n"
       "0.05 0.15 2\n"
       "4 0 0\n"
       "linf 0.05 lsup 0.15\n"
       "0.693147\n"
       "4\n"
       "4bits\n"},
  };
  for (const Case& testCase : testCases) {
    CaptureOutput capture;
    const Representacion r = build(2, firstOnes(builtIn, testCase.n));
    EXPECT_EQ(capture.text(), testCase.text) << testCase.n << " variables";
  }
}

TEST(RepresentacionDecoding, BuiltInChromosomesDecodeThroughTheGrayStep) {
  const Representacion r = buildInSilence(2, builtIn);
  struct Case {
    int cromosoma[10];
    const char* values[3];
    int sums[3];  // each variable's digits read in binary after the Gray step
  };
  // The Gray step replaces each gene by the parity of the genes from position 0 up to it, and does
  // not restart at a variable. A single 1 in gene 0 therefore turns every digit to 1 and gives 15,
  // 7 and 7. All ones become 1010 101 010; with the first digit worth 1, the next 2 and so on,
  // these read as 5, 5 and 2.
  const Case testCases[] = {
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {"0.05", "0.0707107", "0.0707107"}, {0, 0, 0}},
      {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {"0.15", "0.15", "0.15"}, {15, 7, 7}},
      {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {"0.0833333", "0.127346", "0.0933648"}, {5, 5, 2}},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {"0.05", "0.0707107", "0.116019"}, {0, 0, 4}},
  };
  // The largest sum each variable can reach, 2^4 - 1 and 2^3 - 1, which maps to its upper bound.
  // The two variables without digits are left out of the decoding.
  const double greater[3] = {15.0, 7.0, 7.0};
  for (const Case& testCase : testCases) {
    int cromosoma[10];
    // copia takes the destination first. Decoding works on this copy, so that the loop below can
    // tell whether the Gray step wrote into the chromosome.
    r.copia(cromosoma, testCase.cromosoma, 10);
    for (int v = 0; v < 3; ++v) {
      double value = 0.0;
      EXPECT_EQ(countAllocations([&] { value = r.decodifica(v, cromosoma); }), 0)
          << "decoding allocated";
      EXPECT_EQ(sixDigits(value), testCase.values[v]) << "variable " << v;
      // The range times the sum comes first, then the division.
      EXPECT_EQ(value, r.linf[v] + ((r.lsup[v] - r.linf[v]) * testCase.sums[v]) / greater[v])
          << "variable " << v;
    }
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(cromosoma[i], testCase.cromosoma[i]) << "decoding changed gene " << i;
    }
  }
}

TEST(RepresentacionDecoding, GrayToBinaryReturnsANewArrayOfPrefixParities) {
  const Representacion r = buildInSilence(2, builtIn);
  // The parity flips at each 1: the ones at positions 0, 2, 3, 6 and 9 turn the output to 1, 0, 1,
  // 0 and 1, and it holds its value between them.
  const int gray[10] = {1, 0, 1, 1, 0, 0, 1, 0, 0, 1};
  const int binary[10] = {1, 1, 0, 1, 1, 1, 0, 0, 0, 1};
  int* result = nullptr;
  // Unlike decodifica, this call makes one allocation, and the caller must release the array with
  // delete[].
  EXPECT_EQ(countAllocations([&] { result = r.gray_A_binario(gray); }), 1);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(result[i], binary[i]) << i;
  }
  delete[] result;
}

TEST(RepresentacionDecoding, OtherBasesReadDigitsWithoutTheGrayStep) {
  // Two variables of three base-3 digits each (26 steps need 3 digits).
  const Variables v = {{0.0, 1.0}, {0.26, 1.26}, {2, 2}};
  const Representacion r = buildInSilence(3, v);
  ASSERT_EQ(r.nBits, 6);
  const int cromosoma[6] = {2, 1, 0, 1, 0, 2};
  EXPECT_DOUBLE_EQ(r.decodifica(0, cromosoma), 0.26 * 5 / 26);         // 2 + 1 * 3
  EXPECT_DOUBLE_EQ(r.decodifica(1, cromosoma), 1.0 + 0.26 * 19 / 26);  // 1 + 2 * 9
  // 2 + 2 * 3 + 2 * 9 = 26 equals the divisor 3^3 - 1, so the largest digits give the upper bound.
  const int twos[6] = {2, 2, 2, 2, 2, 2};
  EXPECT_DOUBLE_EQ(r.decodifica(0, twos), 0.26);
}

TEST(RepresentacionDecoding, DecodeAllGivesWhatDecodificaGivesForEachVariable) {
  const Variables v = {{0.05, 0.070710678, -5.0, 0.0}, {0.15, 0.15, 5.0, 1.0}, {2, 2, 3, 4}};
  // Seeded once, outside the loops, so that the chromosomes come from successive draws instead of
  // repeating one.
  randSeed(0.25f);
  for (const int base : {2, 3}) {
    const Representacion r = buildInSilence(base, v);
    for (int test = 0; test < 50; ++test) {
      int* cromosoma = r.genera();
      double allOnes[4];
      r.decodeAll(cromosoma, allOnes);
      for (int i = 0; i < 4; ++i) {
        // The comparison is exact: decodeAll has to round as decodifica does, not merely come
        // close.
        EXPECT_EQ(allOnes[i], r.decodifica(i, cromosoma)) << "base " << base << ", variable " << i;
      }
      delete[] cromosoma;
    }
  }
}

TEST(RepresentacionDecoding, BeyondFiftyThreeBinaryDigitsTheSumRoundsAsItGoes) {
  // 60 binary digits: binary 1 at positions 0, 2, 53 and 55. Summed in
  // double from position 0 upward, 2^53 + 5 rounds to 2^53 + 4 and then
  // 2^55 + 2^53 + 4 to 2^55 + 2^53; the exact sum would round to
  // 2^55 + 2^53 + 8. The divisor 2^60 - 1 is 2^60 in double.
  const Variables v = {{0.0}, {1.0}, {18}};
  const Representacion r = buildInSilence(2, v);
  ASSERT_EQ(r.nBits, 60);
  std::vector<int> gray(60, 0);
  for (const int position : {0, 1, 2, 3, 53, 54, 55, 56}) {
    gray[static_cast<std::size_t>(position)] = 1;  // the binary digit changes here
  }
  // Near 2^55 doubles are 8 apart, so the remaining 4 is a tie and rounds down to the even
  // neighbour. An exact remainder of 5 would round up to 8, and the test would see a different
  // quotient.
  EXPECT_EQ(r.decodifica(0, gray.data()), 0.0390625);  // (2^55 + 2^53) / 2^60
}

TEST(RepresentacionDecoding, DecodingFollowsChangesOfTheBaseAndTheDigitCounts) {
  // One variable over [0, 0.15] at precision 2: 4 binary digits.
  const Variables v = {{0.0}, {0.15}, {2}};
  // Not const, because the test writes the public fields and expects the next decoding to use
  // them. A digit count or divisor remembered from construction would fail here.
  Representacion r = buildInSilence(2, v);
  ASSERT_EQ(r.bitsVar[0], 4);
  const int grayUp[4] = {1, 0, 0, 0};  // binary 1111, the upper bound
  EXPECT_DOUBLE_EQ(r.decodifica(0, grayUp), 0.15);
  // The three digits now sum to 7 and the divisor must become 2^3 - 1 = 7; keeping 15 would give
  // 0.07.
  r.bitsVar[0] = 3;  // binary 111 is now the upper bound
  EXPECT_DOUBLE_EQ(r.decodifica(0, grayUp), 0.15);
  r.bitsVar[0] = 4;
  // In base 3 the Gray step falls away and the divisor becomes 3^4 - 1 = 80, which four twos
  // reach: 2 + 6 + 18 + 54.
  r.base = 3;
  const int twos[4] = {2, 2, 2, 2};  // the upper bound in base 3
  double allOnes[1];
  r.decodeAll(twos, allOnes);
  EXPECT_DOUBLE_EQ(allOnes[0], 0.15);
  const int one[4] = {1, 0, 0, 0};
  EXPECT_DOUBLE_EQ(r.decodifica(0, one), 0.15 / 80);
}

TEST(RepresentacionChromosomes, GeneraTakesOneDrawPerDigit) {
  for (const int base : {2, 3}) {
    const Variables v = {{0.0, 0.0}, {0.08, 0.26}, {2, 2}};
    const Representacion r = buildInSilence(base, v);
    randSeed(0.5f);
    std::vector<int> expectedValues;
    for (int i = 0; i < r.nBits; ++i) {
      expectedValues.push_back(rnd(0, base - 1));
    }
    // The draw after the last digit marks the generator's position. If genera took one draw too
    // many or too few, the comparison after it would differ.
    const float next = randomperc();
    randSeed(0.5f);
    int* cromosoma = r.genera();
    for (int i = 0; i < r.nBits; ++i) {
      EXPECT_EQ(cromosoma[i], expectedValues[static_cast<std::size_t>(i)]) << "base " << base;
    }
    EXPECT_EQ(randomperc(), next) << "base " << base;
    delete[] cromosoma;
  }
}

TEST(RepresentacionChromosomes, InicializaGivesZerosWithoutDrawing) {
  const Representacion r = buildInSilence(2, builtIn);
  randSeed(0.5f);
  int* cromosoma = r.inicializa();
  for (int i = 0; i < r.nBits; ++i) {
    EXPECT_EQ(cromosoma[i], 0) << i;
  }
  // This is the first draw after seed 0.5, so any draw made by inicializa would have moved past
  // it.
  EXPECT_EQ(randomperc(), 0.737237334f);
  delete[] cromosoma;
}

TEST(RepresentacionOperators, CruzaExchangesTheGenesBetweenTheCutsInclusive) {
  const Representacion r = buildInSilence(2, builtIn);
  struct Case {
    int cut1;
    int cut2;
    int from;   // first exchanged position
    int until;  // last exchanged position
  };
  // Equal cuts exchange one gene, and cuts in the wrong order exchange none; the range 0 to -1
  // expresses that, since no position satisfies it.
  const Case testCases[] = {{2, 5, 2, 5}, {3, 3, 3, 3}, {5, 2, 0, -1}, {0, 9, 0, 9}};
  for (const Case& testCase : testCases) {
    int a[10];
    int b[10];
    for (int i = 0; i < 10; ++i) {
      // Distinct values in place of binary digits show exactly where each gene came from.
      a[i] = i;
      b[i] = 10 + i;
    }
    r.cruza(a, b, testCase.cut1, testCase.cut2);
    for (int i = 0; i < 10; ++i) {
      const bool change = testCase.from <= i && i <= testCase.until;
      EXPECT_EQ(a[i], change ? 10 + i : i) << testCase.cut1 << ".." << testCase.cut2 << " at " << i;
      EXPECT_EQ(b[i], change ? i : 10 + i) << testCase.cut1 << ".." << testCase.cut2 << " at " << i;
    }
  }
}

namespace {

struct Prediction {
  std::vector<bool> muta;  // per gene: whether its trial succeeds
  float next;              // the draw that follows the mutation
};

// Reads from the coming draws, and then restores the generator, which genes of
// a binary chromosome a mutation with probability p changes: each gene takes
// one trial, and a changed one takes draws of a digit until one differs.
Prediction predict(const int* cromosoma, int nBits, float p) {
  // The draws are made ahead on the real generator and then undone, so muta afterwards meets the
  // same ones.
  return nextDraws([&] {
    Prediction prediction{std::vector<bool>(static_cast<std::size_t>(nBits)), 0.0f};
    for (int i = 0; i < nBits; ++i) {
      // The comparison includes equality, so with p = 1 each trial succeeds, since no draw exceeds
      // 1.
      if (randomperc() <= p) {
        prediction.muta[static_cast<std::size_t>(i)] = true;
        // A draw of at least 0.5 means digit 1. Drawing repeats while the digit equals the present
        // gene, so the number of draws varies; for gene 1, draws 0.8, 0.6 and 0.2 take three.
        while ((randomperc() >= 0.5f ? 1 : 0) == cromosoma[i]) {
        }
      }
    }
    prediction.next = randomperc();
    return prediction;
  });
}

}  // namespace

TEST(RepresentacionOperators, MutaComplementsTheGenesWhoseTrialSucceeds) {
  const Representacion r = buildInSilence(2, builtIn);
  for (const float p : {0.0f, 0.3f, 1.0f}) {
    randSeed(0.5f);
    int cromosoma[10] = {0, 1, 1, 0, 1, 0, 0, 1, 1, 0};
    int total = 0;
    for (int round = 0; round < 20; ++round) {
      // The prediction must precede muta, because it needs both the unchanged genes and the
      // generator's position before the mutation.
      const Prediction prediction = predict(cromosoma, 10, p);
      int before[10];
      r.copia(before, cromosoma, 10);
      const int changed = r.muta(cromosoma, p);
      int expectedValues = 0;
      for (int i = 0; i < 10; ++i) {
        const bool muta = prediction.muta[static_cast<std::size_t>(i)];
        expectedValues += muta ? 1 : 0;
        EXPECT_EQ(cromosoma[i], muta ? 1 - before[i] : before[i]) << "p " << p << " gene " << i;
      }
      EXPECT_EQ(changed, expectedValues) << "p " << p;
      // Agreement here shows that muta consumed as many draws as predicted, redraws included.
      EXPECT_EQ(randomperc(), prediction.next) << "p " << p;
      total += changed;
    }
    if (p == 0.0f) {
      EXPECT_EQ(total, 0);
    } else if (p == 1.0f) {
      // 20 rounds of 10 genes, each one changed.
      EXPECT_EQ(total, 200);
    } else {
      EXPECT_GT(total, 0);
      EXPECT_LT(total, 200);
    }
  }
}

TEST(RepresentacionArrays, CopiaAndImprimeHandleCountsUpToTheGivenOne) {
  const Representacion r = buildInSilence(2, builtIn);
  int integers[3] = {7, 8, 9};
  const int origin[3] = {1, 2, 3};
  // Counts of zero and below copy nothing.
  r.copia(integers, origin, 0);
  r.copia(integers, origin, -1);
  EXPECT_EQ(integers[0], 7);
  r.copia(integers, origin, 2);
  EXPECT_EQ(integers[1], 2);
  EXPECT_EQ(integers[2], 9);
  double reals[2] = {0.0, 0.0};
  const double realOrigin[2] = {0.070710678, 100.0};
  r.copia(reals, realOrigin, 2);
  EXPECT_EQ(reals[0], 0.070710678);

  CaptureOutput capture;
  r.imprime(integers, 3);
  r.imprime(reals, 2);
  r.imprime(reals, 0);
  // Each value is followed by a space and no line break, so the calls join into one line. The
  // count of 0 adds nothing.
  EXPECT_EQ(capture.text(), "1 2 9 0.0707107 100 ");
}
