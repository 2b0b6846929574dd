// The latency benchmark's baseline: the smallest Qt Widgets program of the
// same shape as ours (a main window with a menu bar, a tool bar and a native
// OpenGL window as its central widget) doing what a command does: Ctrl+4
// calls update() and the window draws and swaps in paintGL; Ctrl+P opens a
// QDialog whose OK or Cancel closes it, then an update(); a resize draws at
// the new size.
#include "../startup/FirstScene.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMainWindow>
#include <QMenuBar>
#include <QOpenGLWindow>
#include <QShortcut>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

class SceneWindow : public QOpenGLWindow {
public:
    SceneWindow() {
        QSurfaceFormat format;
        format.setRenderableType(QSurfaceFormat::OpenGL);
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        format.setRedBufferSize(8);
        format.setGreenBufferSize(8);
        format.setBlueBufferSize(8);
        format.setDepthBufferSize(32);
        format.setSwapInterval(0);
        setFormat(format);
    }

protected:
    void initializeGL() override { SetUpFirstScene(); }
    void paintGL() override { DrawFirstScene(int(width() * devicePixelRatio()), int(height() * devicePixelRatio())); }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Minimal");
    QMenu* popup = window.menuBar()->addMenu("&Solid");
    for (const char* name : {"&Tetrahedron", "&Hexahedron", "&Octahedron", "&Dodecahedron", "&Icosahedron"})
        popup->addAction(name);
    QToolBar* bar = window.addToolBar("Tools");
    for (const char* name : {"Start", "Stop", "Settings"})
        bar->addAction(name);

    auto* scene = new SceneWindow;
    window.setCentralWidget(QWidget::createWindowContainer(scene, &window));
    QObject::connect(new QShortcut(QKeySequence("Ctrl+4"), &window), &QShortcut::activated, scene,
                     [scene] { scene->update(); });
    QObject::connect(new QShortcut(QKeySequence("Ctrl+P"), &window), &QShortcut::activated, &window, [&window, scene] {
        QDialog dialog(&window);
        dialog.setWindowTitle("Settings");
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        (new QVBoxLayout(&dialog))->addWidget(buttons);
        dialog.exec();
        scene->update();
    });
    window.resize(800, 600);
    window.show();
    return app.exec();
}
