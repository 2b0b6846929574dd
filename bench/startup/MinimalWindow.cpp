// The baseline for start-up: the smallest Qt Widgets program of the same
// shape as ours. A main window with a menu bar (one popup and a command), a
// three-action tool bar and, as its central widget, a native window with an
// OpenGL surface and a compatibility-profile context, which draws the same
// first frame: the same projection, light and material and the tetrahedron
// from the same shape kit.
#include "platform/shapes/AuxShapes.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QOpenGLContext>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QToolBar>
#include <QWindow>

#include <GL/glu.h>

namespace {

const GLfloat kEmission[] = {0.1f, 0.1f, 0.1f, 0.1f};
const GLfloat kSpecular[] = {0.0001f, 0.0001f, 0.0001f, 0.0001f};
const GLfloat kDiffuse[] = {0.2f, 0.2f, 0.0f, 1.0f};
const GLfloat kLightPosition[] = {1.0f, 1.0f, -0.5f, -1.0f};
const GLfloat kAmbient[] = {0.3f, 1.0f, -1.0f, -1.0f};

class SceneWindow : public QWindow {
public:
    SceneWindow() { setSurfaceType(QSurface::OpenGLSurface); }

protected:
    void exposeEvent(QExposeEvent*) override {
        if (isExposed())
            Render();
    }
    void resizeEvent(QResizeEvent*) override {
        if (context_ && isExposed())
            Render();
    }

private:
    void Initialise() {
        QSurfaceFormat format;
        format.setRenderableType(QSurfaceFormat::OpenGL);
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        format.setRedBufferSize(8);
        format.setGreenBufferSize(8);
        format.setBlueBufferSize(8);
        format.setDepthBufferSize(32);
        format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
        format.setSwapInterval(0);
        context_ = new QOpenGLContext(this);
        context_->setFormat(format);
        context_->create();
        context_->makeCurrent(this);
        glClearDepth(1.0);
        glEnable(GL_DEPTH_TEST);
        glMaterialfv(GL_FRONT, GL_EMISSION, kEmission);
        glMaterialfv(GL_FRONT, GL_SPECULAR, kSpecular);
        glMaterialf(GL_FRONT, GL_SHININESS, 5.0f);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, kDiffuse);
        glLightfv(GL_LIGHT0, GL_POSITION, kLightPosition);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kAmbient);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glDepthFunc(GL_LESS);
        glShadeModel(GL_SMOOTH);
    }

    void Render() {
        if (!context_)
            Initialise();
        context_->makeCurrent(this);
        const int w = int(width() * devicePixelRatio()), h = int(height() * devicePixelRatio());
        if (h <= 0)
            return;
        glViewport(0, 0, w, h);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, double(w) / double(h), 3.0, 7.0);
        glMatrixMode(GL_MODELVIEW);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glPushMatrix();
        glTranslatef(0.0f, 0.0f, -5.0f);
        glRotatef(-2.0f, 1.0f, 0.0f, 0.0f);
        glTranslatef(0.0f, 1.0f, 0.0f);
        auxSolidTetrahedron(1.0);
        glPopMatrix();
        glFinish();
        context_->swapBuffers(this);
    }

    QOpenGLContext* context_ = nullptr;
};

QIcon ButtonIcon(QColor colour) {
    QPixmap pixmap(16, 15);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Minimal");

    QMenu* popup = window.menuBar()->addMenu("&Solid");
    for (const char* name : {"&Tetrahedron", "&Hexahedron", "&Octahedron", "&Dodecahedron", "&Icosahedron"})
        popup->addAction(name);
    popup->addSeparator();
    popup->addAction("&Settings");
    popup->addSeparator();
    popup->addAction("About");
    window.menuBar()->addSeparator();
    window.menuBar()->addAction("Start");

    QToolBar* bar = window.addToolBar("Tools");
    bar->setIconSize(QSize(16, 15));
    bar->addAction(ButtonIcon(Qt::darkGreen), "Start");
    bar->addAction(ButtonIcon(Qt::darkRed), "Stop");
    bar->addAction(ButtonIcon(Qt::darkBlue), "Settings");

    window.setCentralWidget(QWidget::createWindowContainer(new SceneWindow, &window));
    const QSize available = QGuiApplication::primaryScreen()->availableSize();
    window.resize(available.width() * 5 / 8, available.height() * 5 / 8);
    window.show();
    return app.exec();
}
