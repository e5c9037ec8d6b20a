//! One macro call across the C interface: the input goes out as a wire buffer, the library
//! calls back for diagnostics, files and standard error, and its answer comes back as the
//! output stream or as the macro's failure.
//!
//! No panic unwinds into the library: each callback catches its own and keeps the first, which
//! resumes once the entry has returned. A failed call panics with the library's message, which
//! the compiler reports as the failure of the macro.

use std::any::Any;
use std::collections::HashMap;
use std::ffi::c_void;
use std::io::Write;
use std::panic::{catch_unwind, resume_unwind, AssertUnwindSafe};

use proc_macro::{Span, TokenStream, TokenTree};

use crate::abi::{
    raw_slice, OrvekBuffer, OrvekDiagnosticPart, OrvekHost, OrvekMacroDeclarationTable, OrvekSpan,
    ORVEK_ABI_VERSION, ORVEK_CALL_FAILED, ORVEK_CALL_OK, ORVEK_WIRE_VERSION,
};
use crate::diagnostics;
use crate::spans::SpanTable;
use crate::wire;

/// What the callbacks of one call share.
struct Call {
    spans: SpanTable,
    /// Source files by index, as the library names them, and the index of each path.
    files: Vec<String>,
    file_indices: HashMap<String, u32>,
    /// CARGO_MANIFEST_DIR, read when the library first asks for it.
    package_directory: Option<String>,
    /// Errors that go into the output when the compiler's diagnostic interface is unavailable.
    fallback_output: Vec<TokenTree>,
    panic: Option<Box<dyn Any + Send>>,
}

/// The bytes of an output buffer, handed back to the library when dropped.
struct LibraryBuffer(OrvekBuffer);

impl LibraryBuffer {
    fn bytes(&self) -> &[u8] {
        // SAFETY: the library filled `data` with `len` bytes that stay valid until released.
        unsafe { raw_slice(self.0.data, self.0.len) }
    }
}

impl Drop for LibraryBuffer {
    fn drop(&mut self) {
        if let Some(release) = self.0.release {
            // SAFETY: released once, with the pointer and length the library gave.
            unsafe { release(self.0.data, self.0.len) }
        }
    }
}

/// Calls the declaration at `index` of `table` with `input` and gives its output.
pub fn call_macro(
    table: &'static OrvekMacroDeclarationTable,
    index: usize,
    input: TokenStream,
) -> TokenStream {
    assert!(
        table.abi_version == ORVEK_ABI_VERSION
            && table.wire_version == ORVEK_WIRE_VERSION
            && (index as u64) < table.count,
        "liborvek_macros.so does not match the bridge that was built with it"
    );
    // SAFETY: `index` is within the table's `count` declarations.
    let declaration = unsafe { &*table.declarations.add(index) };
    let mut call = Call {
        spans: SpanTable::new(),
        files: Vec::new(),
        file_indices: HashMap::new(),
        package_directory: None,
        fallback_output: Vec::new(),
        panic: None,
    };
    let call_site = call.spans.token(Span::call_site());
    let input = wire::encode(input, &mut call.spans);
    let host = OrvekHost {
        abi_version: ORVEK_ABI_VERSION,
        reserved: 0,
        context: &mut call as *mut Call as *mut c_void,
        call_site,
        emit_diagnostic,
        span_source_file,
        source_file_path,
        write_stderr,
        package_directory,
    };
    let mut buffer = OrvekBuffer {
        data: std::ptr::null_mut(),
        len: 0,
        release: None,
    };
    // SAFETY: `host` and `input` outlive the call, and `call` is reached only through
    // `host.context` until the entry returns.
    let status =
        unsafe { (declaration.entry)(&host, input.as_ptr(), input.len() as u64, &mut buffer) };
    let output = LibraryBuffer(buffer);
    if let Some(payload) = call.panic.take() {
        resume_unwind(payload);
    }
    match status {
        ORVEK_CALL_OK => {
            let stream = wire::decode(output.bytes(), &call.spans).unwrap_or_else(|error| {
                panic!("liborvek_macros.so gave an unusable output: {error}")
            });
            // Without the compiler's diagnostic interface the emitted errors travel as
            // `compile_error!` invocations. The code generated beside them may be a placeholder
            // that is no item, and the compiler would drop it together with the errors; the
            // errors fail the build anyway, so they stand alone.
            if call.fallback_output.is_empty() {
                stream
            } else {
                call.fallback_output.into_iter().collect()
            }
        }
        ORVEK_CALL_FAILED => panic!("{}", String::from_utf8_lossy(output.bytes())),
        other => panic!("liborvek_macros.so returned the unknown status {other}"),
    }
}

/// Runs one callback on the call behind `context`, keeping a panic for later instead of
/// letting it unwind into the library.
///
/// # Safety
/// `context` is the `Call` of a running `call_macro`.
unsafe fn guarded<R: Default>(context: *mut c_void, callback: impl FnOnce(&mut Call) -> R) -> R {
    let call = &mut *(context as *mut Call);
    match catch_unwind(AssertUnwindSafe(|| callback(&mut *call))) {
        Ok(result) => result,
        Err(payload) => {
            call.panic.get_or_insert(payload);
            R::default()
        }
    }
}

unsafe extern "C" fn emit_diagnostic(
    context: *mut c_void,
    parts: *const OrvekDiagnosticPart,
    count: u64,
) {
    guarded(context, |call| {
        let parts = diagnostics::read_parts(parts, count, &call.spans).unwrap_or_else(|error| {
            panic!("liborvek_macros.so emitted an unusable diagnostic: {error}")
        });
        diagnostics::emit(parts, &mut call.fallback_output);
    })
}

unsafe extern "C" fn span_source_file(
    context: *mut c_void,
    span: OrvekSpan,
    file: *mut u32,
) -> u32 {
    guarded(context, |call| {
        let Some(path) = call.spans.location(span).and_then(|span| span.local_file()) else {
            return 0;
        };
        let Ok(path) = path.into_os_string().into_string() else {
            return 0;
        };
        let next = call.files.len() as u32;
        let index = *call.file_indices.entry(path).or_insert_with_key(|path| {
            call.files.push(path.clone());
            next
        });
        *file = index;
        1
    })
}

unsafe extern "C" fn source_file_path(
    context: *mut c_void,
    file: u32,
    path: *mut *const u8,
    path_len: *mut u64,
) -> u32 {
    guarded(context, |call| {
        // The strings are never changed or dropped before the call ends.
        let Some(text) = call.files.get(file as usize) else {
            return 0;
        };
        *path = text.as_ptr();
        *path_len = text.len() as u64;
        1
    })
}

unsafe extern "C" fn write_stderr(context: *mut c_void, text: *const u8, len: u64) {
    guarded(context, |_| {
        let _ = std::io::stderr().write_all(raw_slice(text, len));
    })
}

/// The package's directory as cargo gives it to the compiler, and to the IDE's macro server
/// through each expansion request's environment.
unsafe extern "C" fn package_directory(
    context: *mut c_void,
    path: *mut *const u8,
    path_len: *mut u64,
) -> u32 {
    guarded(context, |call| {
        if call.package_directory.is_none() {
            call.package_directory = std::env::var("CARGO_MANIFEST_DIR").ok();
        }
        // The string is never changed or dropped before the call ends.
        let Some(text) = &call.package_directory else {
            return 0;
        };
        *path = text.as_ptr();
        *path_len = text.len() as u64;
        1
    })
}
