//! The C interface of liborvek_macros.so, mirrored from platform/host/abi.h (which describes
//! every field, the calling sequence and the wire format of token streams). The build script
//! includes this file too, to read the declaration table.

use std::ffi::{c_char, c_void};

pub const ORVEK_ABI_VERSION: u32 = 2;
pub const ORVEK_WIRE_VERSION: u32 = 2;
pub const ORVEK_WIRE_MAX_DEPTH: usize = 2048;

// Read by the build script, which writes each entry with its kind.
#[allow(dead_code)]
pub const ORVEK_MACRO_DERIVE: u32 = 0;
#[allow(dead_code)]
pub const ORVEK_MACRO_FUNCTION_LIKE: u32 = 1;

pub const ORVEK_LEVEL_ERROR: u32 = 0;
pub const ORVEK_LEVEL_WARNING: u32 = 1;
pub const ORVEK_LEVEL_NOTE: u32 = 2;
pub const ORVEK_LEVEL_HELP: u32 = 3;

pub const ORVEK_CALL_OK: u32 = 0;
pub const ORVEK_CALL_FAILED: u32 = 1;

/// Two location handles (start, end); 0 means "no location".
#[repr(C)]
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub struct OrvekSpan {
    pub start: u32,
    pub end: u32,
}

#[repr(C)]
pub struct OrvekDiagnosticPart {
    pub level: u32,
    pub depth: u32,
    pub message: *const u8,
    pub message_len: u64,
    pub spans: *const OrvekSpan,
    pub span_count: u64,
}

#[repr(C)]
pub struct OrvekHost {
    pub abi_version: u32,
    pub reserved: u32,
    pub context: *mut c_void,
    pub call_site: OrvekSpan,
    pub emit_diagnostic:
        unsafe extern "C" fn(context: *mut c_void, parts: *const OrvekDiagnosticPart, count: u64),
    pub span_source_file:
        unsafe extern "C" fn(context: *mut c_void, span: OrvekSpan, file: *mut u32) -> u32,
    pub source_file_path: unsafe extern "C" fn(
        context: *mut c_void,
        file: u32,
        path: *mut *const u8,
        path_len: *mut u64,
    ) -> u32,
    pub write_stderr: unsafe extern "C" fn(context: *mut c_void, text: *const u8, len: u64),
    pub package_directory:
        unsafe extern "C" fn(context: *mut c_void, path: *mut *const u8, path_len: *mut u64) -> u32,
}

#[repr(C)]
pub struct OrvekBuffer {
    pub data: *mut u8,
    pub len: u64,
    pub release: Option<unsafe extern "C" fn(data: *mut u8, len: u64)>,
}

pub type OrvekMacroEntry = unsafe extern "C" fn(
    host: *const OrvekHost,
    input: *const u8,
    input_len: u64,
    output: *mut OrvekBuffer,
) -> u32;

#[repr(C)]
pub struct OrvekMacroDeclaration {
    pub kind: u32,
    pub attribute_count: u32,
    pub name: *const c_char,
    pub attributes: *const *const c_char,
    pub entry: OrvekMacroEntry,
}

#[repr(C)]
pub struct OrvekMacroDeclarationTable {
    pub abi_version: u32,
    pub wire_version: u32,
    pub count: u64,
    pub declarations: *const OrvekMacroDeclaration,
}

// The layout of platform/host/abi.h on 64-bit targets, which its C++ side asserts too.
#[cfg(target_pointer_width = "64")]
const _: () = {
    macro_rules! assert_layout {
        ($($type:ident: $size:literal { $($field:ident: $offset:literal),* })*) => {
            $(
                assert!(std::mem::size_of::<$type>() == $size);
                $(assert!(std::mem::offset_of!($type, $field) == $offset);)*
            )*
        };
    }

    assert_layout! {
        OrvekSpan: 8 { end: 4 }
        OrvekDiagnosticPart: 40 { depth: 4, message: 8, message_len: 16, spans: 24, span_count: 32 }
        OrvekHost: 64 {
            reserved: 4, context: 8, call_site: 16, emit_diagnostic: 24, span_source_file: 32,
            source_file_path: 40, write_stderr: 48, package_directory: 56
        }
        OrvekBuffer: 24 { len: 8, release: 16 }
        OrvekMacroDeclaration: 32 { attribute_count: 4, name: 8, attributes: 16, entry: 24 }
        OrvekMacroDeclarationTable: 24 { wire_version: 4, count: 8, declarations: 16 }
    }
};

/// The `len` elements at `data`; empty for a null pointer or a zero length.
///
/// # Safety
/// A non-null `data` points to `len` initialised elements that outlive `'a`.
pub unsafe fn raw_slice<'a, T>(data: *const T, len: u64) -> &'a [T] {
    if data.is_null() || len == 0 {
        &[]
    } else {
        std::slice::from_raw_parts(data, len as usize)
    }
}
