#pragma once

namespace engine {

// The game's application object. There is one; the engine calls it before
// the drawing surface is made, at launch, and when the app goes to the
// background or comes back.
class Application {
 public:
  static Application* getInstance();  // may be null before one exists

  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Asks for the drawing surface's formats (GLView::setGLContextAttrs).
  virtual void initGLContextAttrs() {}
  // Returns true when the game is ready to run.
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;

  // initGLContextAttrs, then applicationDidFinishLaunching.
  bool launch();
  // Launches, then runs the backend's frame loop until the director ends.
  // Returns the process exit code.
  int run();

  // The backend calls these when the window loses or regains the foreground;
  // they are ignored when already in that state.
  void enterBackground();
  void enterForeground();
  bool isInBackground() const { return inBackground_; }

 protected:
  Application();

 private:
  bool inBackground_ = false;
};

}  // namespace engine
