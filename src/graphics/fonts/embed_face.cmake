# Writes a font file's bytes as a C++ source file that defines
# graphics::FallbackFaceData() (graphics/font_fallback.h), so that the face travels inside
# the program rather than beside it.
#
#   cmake -DINPUT=face.ttf -DOUTPUT=fallback_face_data.cc -P embed_face.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
if(digits EQUAL 0)
  message(FATAL_ERROR "${INPUT} is empty")
endif()
# Sixteen bytes a line.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
  "// Made from ${name} by embed_face.cmake at build time.\n"
  "#include \"graphics/font_fallback.h\"\n\n"
  "namespace graphics {\n\nnamespace {\n\n"
  "constexpr std::uint8_t kFace[] = {\n${bytes}\n};\n\n"
  "}  // namespace\n\n"
  "std::span<const std::uint8_t> FallbackFaceData() { return kFace; }\n\n"
  "}  // namespace graphics\n")
# Replaced only when it changed, so that a rerun compiles nothing again.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
