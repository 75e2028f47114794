// Reading a large tuning back key by key, the way a host does after the
// editor: Qmr_GetStartKey, then Qmr_GetNextTuneLine with each next key until
// it is "". Through the loaded library and the public header only. The time
// per key must stay flat as the tuning grows.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "quillmar.h"

namespace {

struct Api {
  decltype(&::Qmr_Clear) Clear;
  decltype(&::Qmr_ReadTuneLine) ReadTuneLine;
  decltype(&::Qmr_GetStartKey) GetStartKey;
  decltype(&::Qmr_GetNextTuneLine) GetNextTuneLine;
  decltype(&::QmrBstrFree) BstrFree;
  decltype(&::QmrBstrLen) BstrLen;
};

template <class Fn>
Fn Find(void* lib, const char* name) {
  void* sym = dlsym(lib, name);
  if (!sym) {
    std::fprintf(stderr, "missing entry point %s\n", name);
    std::exit(1);
  }
  return reinterpret_cast<Fn>(sym);
}

const Api& Library() {
  static const Api api = [] {
    void* lib = dlopen(QMR_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      std::fprintf(stderr, "cannot load %s: %s\n", QMR_LIBRARY_PATH, dlerror());
      std::exit(1);
    }
    Api a{};
    a.Clear = Find<decltype(a.Clear)>(lib, "Qmr_Clear");
    a.ReadTuneLine = Find<decltype(a.ReadTuneLine)>(lib, "Qmr_ReadTuneLine");
    a.GetStartKey = Find<decltype(a.GetStartKey)>(lib, "Qmr_GetStartKey");
    a.GetNextTuneLine = Find<decltype(a.GetNextTuneLine)>(lib, "Qmr_GetNextTuneLine");
    a.BstrFree = Find<decltype(a.BstrFree)>(lib, "QmrBstrFree");
    a.BstrLen = Find<decltype(a.BstrLen)>(lib, "QmrBstrLen");
    return a;
  }();
  return api;
}

// A tuning of n typed items of every kind but templates.
void LoadTuning(const Api& api, long n) {
  api.Clear();
  wchar_t line[96];
  for (long i = 0; i < n; ++i) {
    switch (i % 4) {
      case 0:
        std::swprintf(line, 96, L"BOOL T%ld_bTangential true ", i);
        break;
      case 1:
        std::swprintf(line, 96, L"INT  T%ld_nToolId %ld ", i, i);
        break;
      case 2:
        std::swprintf(line, 96, L"REAL T%ld_rOffsetMM 1.25 ", i);
        break;
      default:
        std::swprintf(line, 96, L"TEXT T%ld_sName Tool!#SP#!%ld ", i, i);
        break;
    }
    api.ReadTuneLine(line);
  }
}

void BM_KeyWalk(benchmark::State& state) {
  const Api& api = Library();
  const long n = state.range(0);
  LoadTuning(api, n);
  long keys = 0;
  for (auto _ : state) {
    keys = 0;
    wchar_t* key = nullptr;
    api.GetStartKey(&key);
    while (key && api.BstrLen(key) > 0) {
      wchar_t* line = nullptr;
      wchar_t* next = nullptr;
      api.GetNextTuneLine(key, &line, &next);
      benchmark::DoNotOptimize(line);
      api.BstrFree(line);
      api.BstrFree(key);
      key = next;
      ++keys;
    }
    api.BstrFree(key);
  }
  if (keys != n) state.SkipWithError("the walk did not visit every key");
  state.SetItemsProcessed(state.iterations() * keys);
  state.counters["keys"] = static_cast<double>(keys);
  api.Clear();
}

}  // namespace

BENCHMARK(BM_KeyWalk)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
