/*
 * Expands the call list into do-nothing functions and their table, which the atomic pointer holds
 * until use_gl stores another.
 */
#include "gl/gl_table.h"

namespace {

// One function per call that does nothing with its arguments.
#define GL_SP_CALL(call, gl_name, ...) \
    void GLAPIENTRY no_##call(GL_SP_ARGS_TYPES(__VA_ARGS__)) {}
#include "gl/gl_calls.h"
#undef GL_SP_CALL

constexpr gl_table nothing = {
#define GL_SP_CALL(call, gl_name, ...) .call = &no_##call,
#include "gl/gl_calls.h"
#undef GL_SP_CALL
};

}  // namespace

namespace gl_current {
// Constant-initialised, so a static constructor elsewhere can already call gl().
std::atomic<const gl_table*> table{&nothing};
}

void use_gl(const gl_table* table) { gl_current::table.store(table ? table : &nothing, std::memory_order_release); }

const gl_table& no_gl() { return nothing; }
