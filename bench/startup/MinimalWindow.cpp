// The baseline for start-up: the smallest Qt Widgets program of the same
// shape as ours. A main window with a menu bar (one popup and a command), a
// three-action tool bar and, as its central widget, a native window with an
// OpenGL surface and a compatibility-profile context, which draws the same
// first frame: the same projection, light and material and the tetrahedron
// from the same shape kit.
#include "FirstScene.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QOpenGLContext>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QToolBar>
#include <QWindow>

namespace {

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
        SetUpFirstScene();
    }

    void Render() {
        if (!context_)
            Initialise();
        context_->makeCurrent(this);
        const int w = int(width() * devicePixelRatio()), h = int(height() * devicePixelRatio());
        if (h <= 0)
            return;
        DrawFirstScene(w, h);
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
