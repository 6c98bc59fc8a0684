// The Python module's native part: the facade's calls, with the GIL let go
// while they work. Arguments are checked by the package's Python side.
#include <optional>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <quorvel/quorvel.h>
#include <system_error>

namespace py = pybind11;

namespace {

// Byte offsets of UTF-8 text as indices of its characters: offsets ascend,
// so one walk counts the characters before each.
std::vector<std::pair<size_t, size_t>> CharacterSpans(std::string_view text,
                                                      const std::vector<quorvel::Span>& spans) {
  std::vector<std::pair<size_t, size_t>> out;
  out.reserve(spans.size());
  size_t byte = 0, character = 0;
  auto advance = [&](size_t to) {
    for (; byte < to; ++byte) character += (static_cast<unsigned char>(text[byte]) & 0xC0) != 0x80;
    return character;
  };
  for (const quorvel::Span& span : spans) {
    const size_t begin = advance(span.begin);
    out.emplace_back(begin, advance(span.end));
  }
  return out;
}

// Names and list entries cross as bytes: a file name need not be UTF-8
// (Python holds such bytes as surrogates, os.fsencode gives them back), nor
// need a list in another encoding.
py::list BytesOf(const std::vector<std::string>& texts) {
  py::list out;
  for (const std::string& text : texts) out.append(py::bytes(text));
  return out;
}

std::string_view Utf8Of(const py::str& text) {
  Py_ssize_t size = 0;
  const char* data = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
  if (data == nullptr) throw py::error_already_set();
  return {data, static_cast<size_t>(size)};
}

} // namespace

PYBIND11_MODULE(_quorvel, m) {
  m.doc() = "The native part of quorvel; use the quorvel package.";
  py::enum_<quorvel::Rules>(m, "Rules")
      .value("Specified", quorvel::Rules::Specified)
      .value("Extended", quorvel::Rules::Extended);
  py::enum_<quorvel::Encoding>(m, "Encoding")
      .value("Utf8", quorvel::Encoding::Utf8)
      .value("Cp936", quorvel::Encoding::Cp936)
      .value("SingleByte", quorvel::Encoding::SingleByte)
      .value("Latin1", quorvel::Encoding::Latin1)
      .value("Latin9", quorvel::Encoding::Latin9)
      .value("Cp1252", quorvel::Encoding::Cp1252);
  py::enum_<quorvel::Format>(m, "Format")
      .value("Seg", quorvel::Format::Seg)
      .value("Plain", quorvel::Format::Plain)
      .value("Jsonl", quorvel::Format::Jsonl);

  py::class_<quorvel::Segmenter>(m, "Segmenter")
      // No abbreviations given: the shipped list, as every door uses; no
      // rules: the language's. The facade's std::invalid_argument (rules
      // that cannot cut the language) is Python's ValueError.
      .def(py::init([](std::optional<quorvel::Rules> rules, quorvel::Encoding encoding,
                       std::optional<std::vector<std::string>> abbreviations, bool paragraphs,
                       const std::string& language, std::vector<std::string> extra) {
             quorvel::Options options{.rules = rules, .language = language, .encoding = encoding};
             if (abbreviations) options.abbreviations = std::move(*abbreviations);
             options.extra_abbreviations = std::move(extra);
             options.paragraphs = paragraphs;
             return quorvel::Segmenter(std::move(options));
           }),
           py::arg("rules"), py::arg("encoding"), py::arg("abbreviations"),
           py::arg("paragraphs") = false, py::arg("language") = "en",
           py::arg("extra_abbreviations") = std::vector<std::string>())
      // Character spans of a str, for UTF-8.
      .def("char_spans",
           [](const quorvel::Segmenter& s, const py::str& text) {
             const std::string_view bytes = Utf8Of(text);
             py::gil_scoped_release free;
             return CharacterSpans(bytes, s.Spans(bytes));
           })
      // The sentences of a str, for UTF-8: each made from its bytes at once,
      // which takes no walk to count characters.
      .def("split_utf8",
           [](const quorvel::Segmenter& s, const py::str& text) {
             const std::string_view bytes = Utf8Of(text);
             std::vector<quorvel::Span> spans;
             {
               py::gil_scoped_release free;
               spans = s.Spans(bytes);
             }
             py::list sentences(spans.size());
             for (size_t i = 0; i < spans.size(); ++i) {
               PyObject* sentence = PyUnicode_DecodeUTF8(
                   bytes.data() + spans[i].begin,
                   static_cast<Py_ssize_t>(spans[i].end - spans[i].begin), "strict");
               if (sentence == nullptr) throw py::error_already_set();
               PyList_SET_ITEM(sentences.ptr(), static_cast<Py_ssize_t>(i), sentence);
             }
             return sentences;
           })
      // Byte spans of bytes in the segmenter's encoding.
      .def("byte_spans", [](const quorvel::Segmenter& s, const py::bytes& data) {
        char* buffer = nullptr;
        Py_ssize_t size = 0;
        if (PyBytes_AsStringAndSize(data.ptr(), &buffer, &size) != 0) throw py::error_already_set();
        const std::string_view bytes(buffer, static_cast<size_t>(size));
        py::gil_scoped_release free;
        std::vector<std::pair<size_t, size_t>> out;
        for (const quorvel::Span& span : s.Spans(bytes)) out.emplace_back(span.begin, span.end);
        return out;
      });

  m.def("read_abbreviations", [](const std::string& path) {
    try {
      return BytesOf(quorvel::Segmenter::ReadAbbreviations(path));
    } catch (const std::system_error& e) {
      // OSError(errno, text, name) becomes FileNotFoundError and its kin:
      // the engine's own reasons (a list another user planted, a named
      // pipe) in their words, with the nearest errno (PermissionError...).
      // The name as Python spells file names, undecodable bytes and all.
      const py::object name = py::reinterpret_steal<py::object>(
          PyUnicode_DecodeFSDefaultAndSize(path.data(), static_cast<Py_ssize_t>(path.size())));
      PyErr_SetObject(PyExc_OSError, py::make_tuple(e.code().default_error_condition().value(),
                                                    e.code().message(), name)
                                         .ptr());
      throw py::error_already_set();
    }
  });

  m.def(
      "segment_files",
      [](const std::vector<std::string>& paths, std::optional<quorvel::Rules> rules,
         quorvel::Encoding encoding, std::optional<std::vector<std::string>> abbreviations,
         const std::string& output, bool lineNumbers, bool tags, unsigned jobs, bool paragraphs,
         const std::string& language, quorvel::Format format, const std::string& outputDir,
         std::vector<std::string> extra) {
        quorvel::Options options{.rules = rules, .language = language, .encoding = encoding};
        if (abbreviations) options.abbreviations = std::move(*abbreviations);
        options.extra_abbreviations = std::move(extra);
        options.paragraphs = paragraphs;
        std::vector<std::string> names;
        {
          py::gil_scoped_release free;
          names = quorvel::SegmentFiles(paths, options,
                                        {.output = output,
                                         .lineNumbers = lineNumbers,
                                         .tags = tags,
                                         .jobs = jobs,
                                         .format = format,
                                         .outputDir = outputDir});
        }
        return BytesOf(names);
      },
      py::arg("paths"), py::arg("rules"), py::arg("encoding"), py::arg("abbreviations"),
      py::arg("output"), py::arg("line_numbers"), py::arg("tags"), py::arg("jobs"),
      py::arg("paragraphs") = false, py::arg("language") = "en",
      py::arg("format") = quorvel::Format::Seg, py::arg("output_dir") = "",
      py::arg("extra_abbreviations") = std::vector<std::string>());
  m.def("shipped_abbreviations", [] { return BytesOf(quorvel::ShippedAbbreviations()); });
  // The candidates of texts given as bytes in the encoding: (entry, count,
  // example, score, without), entries and examples as bytes.
  m.def(
      "learn_abbreviations",
      [](const std::vector<std::string>& texts, quorvel::Encoding encoding,
         std::optional<std::vector<std::string>> abbreviations, std::vector<std::string> extra) {
        quorvel::Options options{.encoding = encoding};
        if (abbreviations) options.abbreviations = std::move(*abbreviations);
        options.extra_abbreviations = std::move(extra);
        std::vector<quorvel::AbbreviationCandidate> found;
        {
          py::gil_scoped_release free;
          found = quorvel::LearnAbbreviations(texts, options);
        }
        py::list out;
        for (const quorvel::AbbreviationCandidate& c : found)
          out.append(py::make_tuple(py::bytes(c.entry), c.count, py::bytes(c.example), c.score,
                                    c.without));
        return out;
      },
      py::arg("texts"), py::arg("encoding"), py::arg("abbreviations"),
      py::arg("extra_abbreviations"));
  // std::invalid_argument (ValueError) for a name that holds a NUL byte.
  m.def("check_name", [](const std::string& name) { quorvel::CheckFileName(name); });
  m.def("temporary_name", [](const std::string& target, const std::string& tail) {
    return py::bytes(quorvel::TemporaryName(target, tail));
  });
  // The engine's names, so that the package keeps no table of its own.
  m.def("parse_rules", [](std::string_view name) { return quorvel::ParseRules(name); });
  m.def("parse_encoding", [](std::string_view name) { return quorvel::ParseEncoding(name); });
  m.def("parse_language", [](std::string_view name) { return quorvel::ParseLanguage(name); });
  m.def("parse_format", [](std::string_view name) { return quorvel::ParseFormat(name); });
  m.def("format_names", &quorvel::FormatNames);
  m.def("results_suffix", &quorvel::ResultsSuffix);
  m.def("rules_names", &quorvel::RulesNames);
  m.def("encoding_names", &quorvel::EncodingNames);
  m.def("language_names", &quorvel::LanguageNames);
  // The rules that cut, or ValueError when those given cannot cut the
  // language: for checks before any work is handed out.
  m.def("rules_of", [](std::optional<quorvel::Rules> rules, const std::string& language) {
    return quorvel::RulesOf({.rules = rules, .language = language, .abbreviations = {}});
  });

  // A run spread over many processes: its names settled first, its parts
  // joined last.
  m.def(
      "plan_results",
      [](const std::vector<std::string>& paths, const std::string& output, quorvel::Format format,
         const std::string& outputDir) {
        const quorvel::ResultsPlan plan = quorvel::PlanResults(
            paths, {.output = output, .format = format, .outputDir = outputDir});
        return py::make_tuple(BytesOf(plan.names), BytesOf(plan.refused));
      },
      py::arg("paths"), py::arg("output"), py::arg("format") = quorvel::Format::Seg,
      py::arg("output_dir") = "");
  m.def(
      "join_results",
      [](const std::vector<std::string>& parts, const std::string& output, bool lineNumbers,
         const std::vector<std::string>& protect, quorvel::Format format) {
        std::string joined;
        {
          py::gil_scoped_release free;
          joined = quorvel::JoinResults(
              parts, {.output = output, .lineNumbers = lineNumbers, .format = format}, protect);
        }
        return py::bytes(joined);
      },
      py::arg("parts"), py::arg("output"), py::arg("line_numbers"), py::arg("protect"),
      py::arg("format") = quorvel::Format::Seg);
  m.attr("__version__") = quorvel::Version();
}
