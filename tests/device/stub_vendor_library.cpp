// A stand-in for the board maker's library, built only to exercise the loader. One board at
// index 2 with product ID 0x6A41; the variant built with STUB_OMIT_STREAM_FRAME lacks one entry.
#include <cstdint>

#ifdef _WIN32
#define EXPORT extern "C" __declspec(dllexport)
#else
#define EXPORT extern "C" __attribute__((visibility("default")))
#endif

EXPORT std::uint32_t TERVEX_CloseDevice(std::uint32_t) {
  return 0;
}
EXPORT std::uint32_t GetDevices() {
  return 1u << 2;
}
EXPORT std::uint32_t GetDeviceByEEPROMData(std::uint32_t, std::uint32_t, std::uint8_t*) {
  return 0xFFFFFFFFu;
}
EXPORT std::uint32_t QueryDeviceInfo(std::uint32_t index, std::uint32_t* productId, std::uint32_t*,
                                     char*, std::uint32_t*, std::uint32_t*) {
  if (index != 2) return 1617;
  *productId = 0x6A41;
  return 0;
}
EXPORT std::uint32_t DIO_ConfigureEx(std::uint32_t, void*, void*, void*) {
  return 0;
}
EXPORT std::uint32_t DIO_WriteAll(std::uint32_t, void*) {
  return 0;
}
EXPORT std::uint32_t DIO_ReadAll(std::uint32_t, void*) {
  return 0;
}
EXPORT std::uint32_t DIO_StreamOpen(std::uint32_t, std::uint32_t) {
  return 0;
}
EXPORT std::uint32_t DIO_StreamSetClocks(std::uint32_t, double*, double*) {
  return 0;
}
#ifndef STUB_OMIT_STREAM_FRAME
EXPORT std::uint32_t DIO_StreamFrame(std::uint32_t, std::uint32_t, std::uint16_t*,
                                     std::uint32_t* bytes) {
  *bytes = 0;
  return 0;
}
#endif
EXPORT std::uint32_t DIO_StreamClose(std::uint32_t) {
  return 0;
}
EXPORT std::uint32_t TERVEX_ClearFIFO(std::uint32_t, std::uint32_t) {
  return 0;
}
