// engine-demo: the platform layer's demonstration scene, run by the
// application runner (window, or --headless --script FILE).
#include "engine/Application.h"
#include "engine/demo/DemoScene.h"

int main(int argc, char** argv) {
    return eng::RunApplication(argc, argv, [](eng::Engine& engine) {
        engine.RegisterScene("Demo", [](eng::Engine& e, eng::Node& root) { demo::BuildDemoScene(e, root); });
        engine.LoadScene("Demo");
    });
}
