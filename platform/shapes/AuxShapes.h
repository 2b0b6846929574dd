#pragma once

#include "platform/shapes/SolidGeometry.h"

#include <GL/gl.h>

// The auxiliary shape kit: the five regular solids, filled or as wire frames,
// centred on the origin of the current modelview matrix. The argument is the
// edge for the cube and the circumradius scale for the others; 1.0 gives the
// sizes of the geometry table. Each face carries its unit outward normal.
//
// The first call with a given argument in a rendering context compiles the
// drawing into a display list of that context while executing it; later calls
// there replay the list. The lists go with their context, so another context
// compiles its own. The kit touches no state besides primitives, normals and
// display lists.
void auxSolidTetrahedron(GLdouble radius);
void auxWireTetrahedron(GLdouble radius);
void auxSolidCube(GLdouble size);
void auxWireCube(GLdouble size);
void auxSolidOctahedron(GLdouble radius);
void auxWireOctahedron(GLdouble radius);
void auxSolidDodecahedron(GLdouble radius);
void auxWireDodecahedron(GLdouble radius);
void auxSolidIcosahedron(GLdouble radius);
void auxWireIcosahedron(GLdouble radius);

enum class AuxStyle { Solid, Wire };

// The display list the kit built for this shape, style and argument in the
// current context, or 0 while none has been built there.
GLuint AuxShapeListFor(AuxShape shape, AuxStyle style, GLdouble size);
