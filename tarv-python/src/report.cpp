// Report: construction, labels, included sources, and printing through Python's own streams,
// so that redirection, notebooks and captured output all see the reports.
#include "interface.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "tarv_parser/report/colour.hpp"

namespace tarv_python {

namespace {

namespace tr = tarv_parser::report;

Severity severity(const ReportKindValue& kind) { return static_cast<Severity>(kind.value.index()); }

// An ordinary error (an Exception) pending is dropped and true returned; an interruption
// (KeyboardInterrupt, SystemExit) is left pending and false returned.
bool drop_ordinary_error() {
  if (!PyErr_ExceptionMatches(PyExc_Exception)) return false;
  PyErr_Clear();
  return true;
}

// A stream that failed with something other than an OS error (a closed file's ValueError, say)
// raises OSError with that error's text, the original kept as its cause.
void as_os_error() {
  if (PyErr_ExceptionMatches(PyExc_OSError) || !PyErr_ExceptionMatches(PyExc_Exception)) return;
  PyObject *type = nullptr, *value = nullptr, *tb = nullptr;
  PyErr_Fetch(&type, &value, &tb);
  PyErr_NormalizeException(&type, &value, &tb);
  binding::Ref cause = binding::Ref::steal(value);
  binding::Ref type_ref = binding::Ref::steal(type);
  binding::Ref tb_ref = binding::Ref::steal(tb);
  if (tb != nullptr && cause) PyException_SetTraceback(cause.get(), tb);
  binding::Ref text = cause ? binding::Ref::steal(PyObject_Str(cause.get())) : binding::Ref();
  if (!text) return;  // the failure to describe it is raised instead
  PyErr_SetObject(PyExc_OSError, text.get());
  PyObject *t2 = nullptr, *v2 = nullptr, *tb2 = nullptr;
  PyErr_Fetch(&t2, &v2, &tb2);
  PyErr_NormalizeException(&t2, &v2, &tb2);
  if (v2 != nullptr) {
    PyException_SetContext(v2, Py_NewRef(cause.get()));
    PyException_SetCause(v2, cause.release());
  }
  PyErr_Restore(t2, v2, tb2);
}

// Where a report goes: `sys.stdout` or `sys.stderr`, or the process's own descriptor when
// that attribute is None or missing (an embedded or windowless interpreter).
class Output {
 public:
  explicit Output(tr::Stream which) : fd_(which == tr::Stream::Stdout ? 1 : 2) {
    PyObject* s = PySys_GetObject(which == tr::Stream::Stdout ? "stdout" : "stderr");  // borrowed
    if (s != nullptr && s != Py_None) stream_ = binding::Ref::borrow(s);
  }

  // Whether the stream is a terminal, asked of the stream object. A stream that cannot say
  // is taken as no terminal. Empty when an interruption is pending.
  std::optional<bool> is_terminal() const {
    if (!stream_) return ::isatty(fd_) == 1;
    binding::Ref r = binding::Ref::steal(PyObject_CallMethod(stream_.get(), "isatty", nullptr));
    int yes = r ? PyObject_IsTrue(r.get()) : -1;
    if (yes >= 0) return yes == 1;
    if (drop_ordinary_error()) return false;
    return std::nullopt;
  }

  // False with the error set (OSError, or an interruption).
  bool write(std::string_view text) const {
    if (!stream_) return write_fd(text);
    // The renderer writes whole characters of UTF-8 sources; "replace" only guards that.
    binding::Ref str = binding::Ref::steal(
        PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace"));
    if (!str) return false;
    binding::Ref r = binding::Ref::steal(PyObject_CallMethod(stream_.get(), "write", "(O)", str.get()));
    if (r) return true;
    as_os_error();
    return false;
  }

 private:
  bool write_fd(std::string_view text) const {
    while (!text.empty()) {
      const ssize_t n = ::write(fd_, text.data(), text.size());
      if (n < 0) {
        if (errno == EINTR) {
          if (PyErr_CheckSignals() != 0) return false;
          continue;
        }
        const int err = errno;
        PyErr_SetString(PyExc_OSError, tr::OsError::from_errno(err).message.c_str());
        return false;
      }
      text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  int fd_;
  binding::Ref stream_;
};

// The "Unable to fetch source" lines, on `sys.stderr` as they are met. A line that cannot be
// written does not stop the report; an interruption does, once rendering is over.
class ProblemSink final : public tarv_parser::diagnostic::Sink {
 public:
  bool write(std::string_view text) override {
    if (interrupted_) return false;
    if (out_.write(text)) return true;
    if (!drop_ordinary_error()) interrupted_ = true;
    return false;
  }
  bool interrupted() const noexcept { return interrupted_; }

 private:
  Output out_{tr::Stream::Stderr};
  bool interrupted_ = false;
};

binding::Ref print_to(const ReportValue& report, tr::Stream which) {
  // Every file is read before anything is decided or written: a report that cannot load its
  // sources prints nothing.
  auto sources = report_sources(report);
  if (auto* e = std::get_if<tr::OsError>(&sources)) {
    PyErr_SetString(PyExc_OSError, e->message.c_str());
    return {};
  }
  const Output out(which);
  const std::optional<bool> terminal = out.is_terminal();
  if (!terminal) return {};
  const bool colour = tr::decide_colour(which, *terminal);
  ProblemSink problems;
  const std::string text =
      render_report(report, std::get<tarv_parser::diagnostic::Sources>(sources), colour, problems);
  if (problems.interrupted()) return {};
  if (!out.write(text)) return {};
  return binding::none();
}

}  // namespace

}  // namespace tarv_python

namespace tarv_python::iface {

ReportValue Report_new(ReportKindValue kind, SpanValue span, std::string code, std::string msg) {
  ReportValue v;
  v.kind = severity(kind);
  v.span = std::move(span);
  v.code = std::move(code);
  v.msg = std::move(msg);
  return v;
}

binding::Ref Report_label(const ModuleState&, ReportValue& self, SpanValue span, ReportKindValue kind,
                          std::string msg) {
  self.labels.push_back({std::move(span), severity(kind), std::move(msg)});
  return binding::none();
}

binding::Ref Report_include(const ModuleState&, ReportValue& self, std::string file_name,
                            std::string file_content) {
  self.includes.push_back({std::move(file_name), std::move(file_content)});
  return binding::none();
}

binding::Ref Report_print(const ModuleState&, const ReportValue& self) {
  return print_to(self, tarv_parser::report::Stream::Stdout);
}

binding::Ref Report_eprint(const ModuleState&, const ReportValue& self) {
  return print_to(self, tarv_parser::report::Stream::Stderr);
}

}  // namespace tarv_python::iface
