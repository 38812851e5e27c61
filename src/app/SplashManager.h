#pragma once
// The splash scene: fades in, fills the logo while the game scene loads in
// the background with its activation held back, fades out and only then lets
// the game scene take over (no earlier than 3.6 s after the first frame).
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/Task.h"

class SplashManager : public eng::SceneObject {
public:
    // The splash of engine's first scene, which loads the next one on it.
    explicit SplashManager(eng::Engine& engine) : engine_(&engine) {}
    void Awake() override;
    void Start() override;

    eng::Node* Fade = nullptr;
    eng::Node* MenuLogo = nullptr;
    std::string sceneName = "Game";
    std::shared_ptr<eng::AsyncOperation> asyncOperation;

    // Builds the splash scene's nodes and its manager under root.
    static SplashManager* Build(eng::Engine& engine, eng::Node& root);

private:
    eng::Engine* engine_;
    void BeginLoad();
    eng::Task LoadScene();
};
