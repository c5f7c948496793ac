// The bench behind the board maker's C entry points, as the shared library libtervex-sim.so
// (libtervex-sim.dll on Windows).
// Its bench comes from the scenario file that TERVEX_SIM_SCENARIO names, else the default bench.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "sim/bench.h"
#include "sim/default_bench.h"
#include "sim/library_pin.h"
#include "sim/scenario.h"

namespace {

using station::sim::Bench;
using station::sim::BenchConfig;

// A bad file gives a bench with no boards, never the default bench in its place.
BenchConfig ConfigFromEnvironment() {
  const char* file = std::getenv("TERVEX_SIM_SCENARIO");
  if (file == nullptr || *file == '\0') return station::sim::DefaultBenchConfig();
  station::sim::ScenarioResult scenario = station::sim::LoadScenarioFile(file);
  if (!scenario.config) {
    std::fprintf(stderr, "tervex-sim: %s\n", scenario.error.c_str());
    return BenchConfig{};
  }
  return std::move(*scenario.config);
}

// Made on the first call and never destroyed, nor its code unloaded: a station thread may still
// be inside a call while the process exits.
Bench& TheBench() {
  static Bench* const bench = [] {
    station::sim::PinThisLibrary();
    return new Bench(ConfigFromEnvironment());
  }();
  return *bench;
}

}  // namespace

// Exactly the twelve entry points leave the library, under their plain C names.
#ifdef _WIN32
#define TERVEX_SIM_EXPORT extern "C" __declspec(dllexport)
#else
#define TERVEX_SIM_EXPORT extern "C" __attribute__((visibility("default")))
#endif

TERVEX_SIM_EXPORT std::uint32_t TERVEX_CALL TERVEX_CloseDevice(std::uint32_t index) {
  return TheBench().TERVEX_CloseDevice(index);
}

TERVEX_SIM_EXPORT std::uint32_t TERVEX_CALL GetDevices() {
  return TheBench().GetDevices();
}

TERVEX_SIM_EXPORT std::uint32_t TERVEX_CALL GetDeviceByEEPROMData(std::uint32_t address,
                                                                  std::uint32_t count,
                                                                  std::uint8_t* data) {
  return TheBench().GetDeviceByEEPROMData(address, count, data);
}

TERVEX_SIM_EXPORT std::uint32_t TERVEX_CALL QueryDeviceInfo(std::uint32_t index,
                                                            std::uint32_t* productId,
                                                            std::uint32_t* nameSize, char* name,
                                                            std::uint32_t* dioBytes,
                                                            std::uint32_t* counterBytes) {
  return TheBench().QueryDeviceInfo(index, productId, nameSize, name, dioBytes, counterBytes);
}

TERVEX_SIM_EXPORT std::uint32_t TERVEX_CALL DIO_ConfigureEx(std::uint32_t index, void* outMask,
                                                            void* data, void* triMask) {
  return TheBench().DIO_ConfigureEx(index, static_cast<std::uint8_t*>(outMask),
                                    static_cast<std::uint32_t*>(data),
                                    static_cast<std::uint8_t*>(triMask));
}

TERVEX_SIM_EXPORT std::uint32_t TERVEX_CALL DIO_WriteAll(std::uint32_t index, void* data) {
  return TheBench().DIO_WriteAll(index, static_cast<std::uint32_t*>(data));
}

TERVEX_SIM_EXPORT std::uint32_t TERVEX_CALL DIO_ReadAll(std::uint32_t index, void* data) {
  return TheBench().DIO_ReadAll(index, static_cast<std::uint32_t*>(data));
}

TERVEX_SIM_EXPORT std::uint32_t TERVEX_CALL DIO_StreamOpen(std::uint32_t index,
                                                           std::uint32_t isRead) {
  return TheBench().DIO_StreamOpen(index, isRead);
}

TERVEX_SIM_EXPORT std::uint32_t TERVEX_CALL DIO_StreamSetClocks(std::uint32_t index,
                                                                double* readClockHz,
                                                                double* writeClockHz) {
  return TheBench().DIO_StreamSetClocks(index, readClockHz, writeClockHz);
}

TERVEX_SIM_EXPORT std::uint32_t TERVEX_CALL DIO_StreamFrame(std::uint32_t index,
                                                            std::uint32_t framePoints,
                                                            std::uint16_t* frameData,
                                                            std::uint32_t* bytesTransferred) {
  return TheBench().DIO_StreamFrame(index, framePoints, frameData, bytesTransferred);
}

TERVEX_SIM_EXPORT std::uint32_t TERVEX_CALL DIO_StreamClose(std::uint32_t index) {
  return TheBench().DIO_StreamClose(index);
}

TERVEX_SIM_EXPORT std::uint32_t TERVEX_CALL TERVEX_ClearFIFO(std::uint32_t index,
                                                             std::uint32_t method) {
  return TheBench().TERVEX_ClearFIFO(index, method);
}
