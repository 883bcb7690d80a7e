// Every GL call the renderer makes, one line each:
//
//   GL_SP_CALL(gl_call name, GL entry point, argument kinds...)
//
// The argument kinds (gl/gl_args.h) spell the C signature in order; every
// call returns nothing. From this list come the members of the GL table
// (gl/gl_table.h) and the real GL's table (gl/system_gl.cpp), and in the
// recording GL (glrecord/) the gl_call enum, the recording functions, each
// call's printed name and arguments, and the replay of a record through any
// table. Adding a call is one line here (and a kind in gl/gl_args.h and
// glrecord/gl_args.h if none fits its arguments); new calls go at the end so
// the enum values already in use stay as they are.
//
// No include guard on purpose: each user defines GL_SP_CALL, includes this
// file, and undefines GL_SP_CALL again.

GL_SP_CALL(enable, glEnable, gl_enum)
GL_SP_CALL(disable, glDisable, gl_enum)
GL_SP_CALL(blend_func, glBlendFunc, gl_enum, gl_enum)
GL_SP_CALL(color3fv, glColor3fv, gl_float_v3)
GL_SP_CALL(color4fv, glColor4fv, gl_float_v4)
GL_SP_CALL(begin, glBegin, gl_enum)
GL_SP_CALL(vertex3f, glVertex3f, gl_float, gl_float, gl_float)
GL_SP_CALL(end, glEnd)
GL_SP_CALL(clear, glClear, gl_bitfield)
GL_SP_CALL(push_matrix, glPushMatrix)
GL_SP_CALL(pop_matrix, glPopMatrix)
GL_SP_CALL(rotatef, glRotatef, gl_float, gl_float, gl_float, gl_float)
GL_SP_CALL(translatef, glTranslatef, gl_float, gl_float, gl_float)
GL_SP_CALL(cull_face, glCullFace, gl_enum)
GL_SP_CALL(enable_client_state, glEnableClientState, gl_enum)
GL_SP_CALL(shade_model, glShadeModel, gl_enum)
GL_SP_CALL(clear_color, glClearColor, gl_float, gl_float, gl_float, gl_float)
GL_SP_CALL(ortho, glOrtho, gl_double, gl_double, gl_double, gl_double, gl_double, gl_double)
GL_SP_CALL(viewport, glViewport, gl_int, gl_int, gl_sizei, gl_sizei)
GL_SP_CALL(matrix_mode, glMatrixMode, gl_enum)
GL_SP_CALL(load_identity, glLoadIdentity)
GL_SP_CALL(flush, glFlush)
GL_SP_CALL(finish, glFinish)
GL_SP_CALL(disable_client_state, glDisableClientState, gl_enum)
GL_SP_CALL(vertex_pointer, glVertexPointer, gl_int, gl_enum, gl_sizei, gl_pointer)
GL_SP_CALL(color_pointer, glColorPointer, gl_int, gl_enum, gl_sizei, gl_pointer)
GL_SP_CALL(draw_arrays, glDrawArrays, gl_enum, gl_int, gl_sizei)
